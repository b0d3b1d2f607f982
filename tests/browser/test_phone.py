"""The browser version on an emulated phone in headless Chromium, through
the DevTools protocol: real touch events, device metrics, the offline copy
and the installability check.

    /usr/bin/python3 tests/browser/test_phone.py [DESKTOP_BUILD_DIR]

Needs build-web/site (tools/build.sh web) and the desktop build's make_icon.
Each group aims at a fault a phone would show: a finger that never reaches
the game or lets go too early, a second finger that drops the first, a page
that scrolls or zooms under the thumbs, a blurred or half-used picture,
controls over the picture, a site that does not load offline or mixes two
builds, a music that plays on in a hidden page.
"""
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_site  # noqa: E402

DESKTOP = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                          os.path.join(browser_site.ROOT, "build"))
PORTRAIT, LANDSCAPE = (390, 844), (844, 390)

# The screen's pixels against the canvas's, each game pixel a k x k block of
# one colour where the canvas is on the screen: {scale, wrong, blurred}. A
# wrong pixel has its neighbour's colour (an edge one device pixel off);
# a blurred one has a colour of neither.
COMPARE = """
const [shot, done] = [arguments[0], arguments[arguments.length - 1]];
const canvas = document.getElementById("screen");
const rect = canvas.getBoundingClientRect(), ratio = devicePixelRatio;
// Layout keeps 1/64 of a CSS pixel: 1280 device pixels at 3 are 426.65625.
const scale = Math.round(rect.width * ratio / 320 * 64) / 64;
const bytes = Uint8Array.from(atob(shot), (c) => c.charCodeAt(0));
createImageBitmap(new Blob([bytes], {type: "image/png"})).then((bitmap) => {
  const work = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
  work.drawImage(bitmap, 0, 0);
  const seen = work.getImageData(0, 0, bitmap.width, bitmap.height).data;
  const game = canvas.getContext("2d").getImageData(0, 0, 320, 240).data;
  const left = Math.round(rect.x * ratio), top = Math.round(rect.y * ratio);
  const same = (s, gx, gy) => {
    const g = (Math.min(239, Math.max(0, gy)) * 320 + Math.min(319, Math.max(0, gx))) * 4;
    return seen[s] === game[g] && seen[s + 1] === game[g + 1] && seen[s + 2] === game[g + 2];
  };
  let wrong = 0, blurred = 0;
  for (let y = 0; y < 240 * scale; y++)
    for (let x = 0; x < 320 * scale; x++) {
      const s = ((top + y) * bitmap.width + left + x) * 4;
      const gx = Math.floor(x / scale), gy = Math.floor(y / scale);
      if (same(s, gx, gy)) continue;
      wrong++;
      if (!same(s, gx - 1, gy) && !same(s, gx + 1, gy) && !same(s, gx, gy - 1) && !same(s, gx, gy + 1))
        blurred++;
    }
  done({scale: scale, wrong: wrong, blurred: blurred});
});
"""


def setUpModule():
    global site
    site = browser_site.Site()


def tearDownModule():
    site.close()


def phone(driver, size, ratio=3):
    width, height = size
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": True,
        "screenOrientation": {"type": "portraitPrimary", "angle": 0} if height > width else
        {"type": "landscapePrimary", "angle": 90}})
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                           {"enabled": True, "maxTouchPoints": 5})


def rect(driver, selector):
    return driver.execute_script(
        "return document.querySelector(arguments[0]).getBoundingClientRect().toJSON()", selector)


def centre(driver, control):
    r = rect(driver, '[data-control="%s"]' % control)
    return r["x"] + r["width"] / 2, r["y"] + r["height"] / 2


def fingers(driver, kind, *points):
    """One touch event: the fingers still on the screen after it, by id."""
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": [
        {"x": x, "y": y, "id": i} for i, (x, y) in points]})


def tap(driver, control):
    at = centre(driver, control)
    fingers(driver, "touchStart", (0, at))
    fingers(driver, "touchEnd")


def state(driver):
    return driver.execute_script("return window.quillomereState()")


def along(driver):
    """How far the body is along the thirteen screens, in pixels."""
    now = state(driver)
    return (now["level"] - 1) * 320 + now["x"]


def resting_y(driver):
    """The body's y once it stands still (a jump needs ground under it)."""
    end, last = time.monotonic() + 4, None
    while time.monotonic() < end:
        y = state(driver)["y"]
        if y == last:
            return y
        last = y
        time.sleep(0.1)
    return last


def lowest_y(driver, seconds=0.4):
    return min(state(driver)["y"] for _ in range(int(seconds / 0.02)) if time.sleep(0.02) is None)


def start(driver, url):
    driver.get(url)
    browser_site.wait_for(driver, "window.quillomereFirstFrameMs && "
                          "!document.getElementById('overlay').hidden")
    tap(driver, "jump")  # any touch starts; the starting touch is not also a move
    browser_site.wait_for(driver, "document.getElementById('overlay').hidden")
    time.sleep(0.5)
    resting_y(driver)  # the body lands


class Layout(unittest.TestCase):
    def test_the_picture_at_whole_device_pixels_crisp_and_clear_of_the_controls(self):
        driver = browser_site.chromium()
        try:
            phone(driver, PORTRAIT)
            driver.get(site.url + "index.html")
            browser_site.wait_for(driver, "window.quillomereFirstFrameMs && "
                                  "!document.getElementById('overlay').hidden")
            driver.execute_script("document.getElementById('overlay').style.display = 'none'")
            # The largest whole factor the controls leave room for.
            # (Each step turns the phone: a new ratio alone may not fire a resize.)
            expected = {(LANDSCAPE, 1): 1, (PORTRAIT, 1): 1, (LANDSCAPE, 2): 3,
                        (PORTRAIT, 2): 2, (LANDSCAPE, 3): 4, (PORTRAIT, 3): 3}
            for (size, ratio), scale in expected.items():
                with self.subTest(size=size, ratio=ratio):
                    phone(driver, size, ratio)
                    browser_site.wait_for(
                        driver, "innerWidth === %d && Math.abs(document.getElementById('screen')"
                        ".getBoundingClientRect().width * devicePixelRatio - %d) < 0.5" %
                        (size[0], 320 * scale), timeout=5)
                    canvas = rect(driver, "#screen")
                    if ratio == 3:
                        share = canvas["width"] / size[0] if size[1] > size[0] else \
                            canvas["height"] / size[1]
                        self.assertGreaterEqual(share, 0.8)
                    shot = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
                    got = driver.execute_async_script(COMPARE, shot["data"])
                    self.assertEqual(got["scale"], scale)
                    # Nearest neighbour, no blur. Where k x 320 device pixels
                    # are no whole number of 64ths of a CSS pixel (k = 4 at a
                    # ratio of 3), the compositor puts a few block edges one
                    # device pixel off: at most 0.1 % of the picture.
                    self.assertEqual(got["blurred"], 0, got)
                    exact = (320 * scale * 64) % ratio == 0
                    self.assertLessEqual(got["wrong"], 0 if exact else 76800 * scale * scale // 1000,
                                         got)
                    # Every control on the screen, none over the picture.
                    for r in driver.execute_script(
                            "return [...document.querySelectorAll('[data-control]')]"
                            ".map((e) => e.getBoundingClientRect().toJSON())"):
                        self.assertGreater(r["width"], 0)
                        self.assertTrue(r["x"] >= 0 and r["y"] >= 0 and
                                        r["right"] <= size[0] and r["bottom"] <= size[1], r)
                        apart = (r["right"] <= canvas["x"] or r["x"] >= canvas["right"] or
                                 r["bottom"] <= canvas["y"] or r["y"] >= canvas["bottom"])
                        self.assertTrue(apart, (r, canvas))
        finally:
            browser_site.quit_chromium(driver)

    def test_a_desktop_with_a_mouse_shows_no_touch_controls(self):
        driver = browser_site.chromium()
        try:
            driver.get(site.url + "index.html")
            browser_site.wait_for(driver, "window.quillomereFirstFrameMs")
            shown = driver.execute_script(
                "return [...document.querySelectorAll('[data-control]')]"
                ".filter((e) => e.offsetParent).map((e) => e.dataset.control)")
            self.assertEqual(shown, ["fullscreen"])
            self.assertEqual(driver.execute_script("return document.documentElement.className"),
                             "fitted")
        finally:
            browser_site.quit_chromium(driver)


class Play(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.driver = browser_site.chromium()

    @classmethod
    def tearDownClass(cls):
        browser_site.quit_chromium(cls.driver)

    def test_touch_alone_rolls_jumps_sets_the_volume_and_ends_in_both_orientations(self):
        d = self.driver
        for size in (PORTRAIT, LANDSCAPE):
            with self.subTest(size=size):
                phone(d, size)
                start(d, site.url + "index.html")
                # The first touch let the music play.
                self.assertFalse(d.execute_script("return Module.quillMusic.audio.paused"))

                # A held right rolls the body.
                before = along(d)
                try:
                    fingers(d, "touchStart", (0, centre(d, "right")))
                    time.sleep(0.4)
                    rolled = along(d)
                    self.assertGreater(rolled, before + 10)
                    # A second finger on jump lifts it, and the first still holds.
                    resting = state(d)["y"]  # rolling on the floor
                    fingers(d, "touchStart", (0, centre(d, "right")), (1, centre(d, "jump")))
                    self.assertLess(lowest_y(d), resting - 5)
                    fingers(d, "touchMove", (0, centre(d, "right")))  # the jump finger lifts
                    lifted = along(d)
                    time.sleep(0.4)
                    self.assertGreater(along(d), lifted + 10, (before, rolled, lifted))
                finally:
                    fingers(d, "touchEnd")

                # A tap quicker than a pass still jumps: start and end arrive
                # between two passes.
                resting = resting_y(d)
                d.execute_script(
                    "const b = document.querySelector('[data-control=jump]').getBoundingClientRect();"
                    "const t = new Touch({identifier: 7, target: document.body,"
                    "  clientX: b.x + b.width / 2, clientY: b.y + b.height / 2});"
                    "document.body.dispatchEvent(new TouchEvent('touchstart', {touches: [t],"
                    "  changedTouches: [t], bubbles: true, cancelable: true}));"
                    "document.body.dispatchEvent(new TouchEvent('touchend', {touches: [],"
                    "  changedTouches: [t], bubbles: true, cancelable: true}));")
                self.assertLess(lowest_y(d), resting - 5)

                # + held raises the volume, - lowers it, mute silences the music.
                volume = state(d)["volume"]
                fingers(d, "touchStart", (0, centre(d, "volume-up")))
                time.sleep(0.6)
                fingers(d, "touchEnd")
                raised = state(d)["volume"]
                self.assertGreater(raised, volume + 5)
                fingers(d, "touchStart", (0, centre(d, "volume-down")))
                time.sleep(0.3)
                fingers(d, "touchEnd")
                self.assertLess(state(d)["volume"], raised - 3)
                tap(d, "mute")
                self.assertTrue(d.execute_script("return Module.quillMusic.audio.muted"))
                tap(d, "mute")
                self.assertFalse(d.execute_script("return Module.quillMusic.audio.muted"))

                # Swipes, a pinch and a double tap leave the page where it was.
                x, y = centre(d, "jump")
                for _ in range(2):
                    fingers(d, "touchStart", (0, (x, y)))
                    fingers(d, "touchEnd")
                fingers(d, "touchStart", (0, (40, size[1] - 40)))
                for step in range(1, 8):
                    fingers(d, "touchMove", (0, (40 + step * 10, size[1] - 40 - step * 40)))
                fingers(d, "touchEnd")
                d.execute_cdp_cmd("Input.synthesizePinchGesture", {
                    "x": size[0] / 2, "y": size[1] / 2, "scaleFactor": 2.5,
                    "gestureSourceType": "touch"})
                self.assertEqual(d.execute_script(
                    "return [scrollX, scrollY, visualViewport.scale, "
                    "String(getSelection())]"), [0, 0, 1, ""])

                # Full screen takes the controls along with the picture.
                tap(d, "fullscreen")
                self.assertEqual(browser_site.wait_for(
                    d, "document.fullscreenElement && document.fullscreenElement.tagName",
                    timeout=5), "HTML")
                tap(d, "fullscreen")
                browser_site.wait_for(d, "!document.fullscreenElement", timeout=5)

                # End ends the game.
                tap(d, "end")
                browser_site.wait_for(d, "document.getElementById('overlay').textContent"
                                      ".includes('ended')", timeout=10)

    def test_a_hidden_page_is_silent_and_a_long_pass_does_not_throw_the_body(self):
        d = self.driver
        phone(d, LANDSCAPE)
        start(d, site.url + "index.html")
        visibility = ("Object.defineProperty(document, 'visibilityState', "
                      "{value: arguments[0], configurable: true});"
                      "document.dispatchEvent(new Event('visibilitychange'));")
        fingers(d, "touchStart", (0, centre(d, "volume-up")))
        time.sleep(0.3)
        fingers(d, "touchEnd")
        volume = state(d)["volume"]
        d.execute_script(visibility, "hidden")
        self.assertTrue(d.execute_script("return Module.quillMusic.audio.paused"))
        stored = d.execute_async_script(
            "const done = arguments[0];"
            "setTimeout(() => indexedDB.open('/store').onsuccess = (e) => {"
            "  const get = e.target.result.transaction('FILE_DATA').objectStore('FILE_DATA')"
            "    .get('/store/volume.setting');"
            "  get.onsuccess = () => done(new TextDecoder().decode(get.result.contents)); }, 200);")
        self.assertAlmostEqual(float(stored), volume, places=3)
        d.execute_script(visibility, "visible")
        self.assertFalse(d.execute_script("return Module.quillMusic.audio.paused"))

        # Right held through a pass of 1.5 s, as after a page comes back: the
        # pass counts as three ticks at most, not ninety.
        fingers(d, "touchStart", (0, centre(d, "right")))
        time.sleep(0.5)
        steps = d.execute_async_script(
            "const done = arguments[0], steps = [];"
            "let last = window.quillomereState();"
            "function step() {"
            "  const now = window.quillomereState();"
            "  steps.push([now.x - last.x, now.level - last.level]);"
            "  last = now;"
            "  if (steps.length === 3) {"
            "    const until = performance.now() + 1500;"
            "    while (performance.now() < until) {}"
            "  }"
            "  if (steps.length < 6) requestAnimationFrame(step); else done(steps);"
            "}"
            "requestAnimationFrame(step);")
        fingers(d, "touchEnd")
        normal = max(abs(s[0]) for s in steps[1:3])
        long_pass = abs(steps[3][0])
        self.assertGreater(normal, 0)
        self.assertLessEqual(long_pass, 3.5 * normal + 1)
        self.assertEqual([s[1] for s in steps], [0] * 6)


class Offline(unittest.TestCase):
    def test_installable_offline_after_one_visit_and_a_new_build_replaces_the_old(self):
        sys.path.insert(0, os.path.join(browser_site.ROOT, "tools"))
        import make_site
        own = browser_site.Site(copy=True)
        driver = browser_site.chromium()
        try:
            phone(driver, LANDSCAPE)
            driver.get(own.url + "index.html")
            browser_site.wait_for(driver, "window.quillomereFirstFrameMs")
            self.assertEqual(driver.execute_cdp_cmd("Page.getInstallabilityErrors", {}),
                             {"installabilityErrors": []})
            ready = ("navigator.serviceWorker.controller && "
                     "navigator.serviceWorker.controller.scriptURL")
            first = driver.execute_async_script(
                "const done = arguments[0];"
                "navigator.serviceWorker.ready.then(() => caches.keys()).then(done);")
            self.assertEqual(len(first), 1)

            # A new build on the server: the next visit finds it, lets it in
            # before play begins and reloads with it, and the old copy goes.
            path = os.path.join(own.dir.name, "index.html")
            with open(path) as f:
                page = f.read()
            with open(path, "w") as f:
                f.write(page.replace("</body>", "<!-- the next build -->\n</body>"))
            make_site.write_worker(os.path.join(browser_site.ROOT, "web", "sw.js"), own.dir.name,
                                   [n for n in os.listdir(own.dir.name)
                                    if n not in ("sw.js", "replays")])
            driver.refresh()
            browser_site.wait_for(driver, "document.documentElement.outerHTML"
                                  ".includes('the next build') && window.quillomereFirstFrameMs"
                                  " && " + ready, timeout=30)
            caches = browser_site.wait_for(driver, "caches.keys().then((k) => k.length === 1 && k)"
                                           " || false", timeout=10)
            self.assertNotEqual(caches, first)

            # The server gone, the game still loads and plays.
            own.close()
            driver.refresh()
            start(driver, driver.current_url)
            before = along(driver)
            fingers(driver, "touchStart", (0, centre(driver, "right")))
            time.sleep(0.5)
            fingers(driver, "touchEnd")
            self.assertGreater(along(driver), before + 10)
        finally:
            browser_site.quit_chromium(driver)
            own.close()

    def test_the_apps_icons_are_make_icons(self):
        with tempfile.TemporaryDirectory() as work:
            subprocess.run([os.path.join(DESKTOP, "make_icon"), work, "192", "512"], check=True)
            for size in (192, 512):
                with self.subTest(size=size):
                    with open(os.path.join(work, "%dx%d" % (size, size), "apps",
                                           "quillomere.png"), "rb") as f:
                        drawn = f.read()
                    with open(os.path.join(browser_site.SITE, "icon-%d.png" % size), "rb") as f:
                        self.assertEqual(f.read(), drawn)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
