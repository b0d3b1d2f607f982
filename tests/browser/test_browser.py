"""The browser build in headless Chromium, against the desktop build of the
same commit.

    /usr/bin/python3 tests/browser/test_browser.py [DESKTOP_BUILD_DIR]

Needs build-web/site (tools/build.sh web) and the desktop replay runner
(build/quillomere-replay unless named). Each group aims at a fault the
browser's SDL layer can have: a trace that drifts from the desktop's, a
picture in other colours, keys that never reach the game or scroll the page,
a volume that is not kept, a refused store that stops the game.
"""
import base64
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request
import urllib.parse
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_site  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

DESKTOP = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                          os.path.join(browser_site.ROOT, "build"))
RUNNER = os.path.join(DESKTOP, "quillomere-replay")
MIXED = "16,17,15,33,8,16,40,5"
SCRIPTS = sorted(n for n in os.listdir(browser_site.REPLAYS) if n.endswith(".txt"))
BAD_SCRIPT = "0 down 12\n100 jump 12\n"


def setUpModule():
    global site, driver
    site = browser_site.Site({"bad_script.txt": BAD_SCRIPT})
    os.symlink(os.path.join(browser_site.ROOT, "Media"), os.path.join(site.dir.name, "Media"))
    driver = browser_site.chromium()


def tearDownModule():
    browser_site.quit_chromium(driver)
    site.close()


def desktop(args, volume_setting=None):
    """The desktop runner in the site's folder (so relative script paths name
    the same files): (exit code, stdout, stderr)."""
    setting = os.path.join(site.dir.name, "volume.setting")
    if os.path.exists(setting):
        os.remove(setting)
    if volume_setting is not None:
        with open(setting, "w") as f:
            f.write(volume_setting)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    done = subprocess.run([RUNNER] + args, cwd=site.dir.name, env=env, capture_output=True,
                          text=True, timeout=300)
    return done.returncode, done.stdout, done.stderr


def browser(query):
    return browser_site.replay_in_browser(driver, site, query)


def png_pixels(data_url):
    """RGB rows of an 8-bit RGBA or RGB PNG (what a canvas writes)."""
    data = base64.b64decode(data_url.split(",", 1)[1])
    at, idat, width = 8, b"", 0
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            channels = {6: 4, 2: 3}[body[9]]
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw, stride, rows, previous = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return rows


def bmp_pixels(path):
    """RGB rows of an uncompressed 24- or 32-bit BMP (what SDL_SaveBMP writes)."""
    with open(path, "rb") as f:
        data = f.read()
    offset = int.from_bytes(data[10:14], "little")
    width = int.from_bytes(data[18:22], "little", signed=True)
    height = int.from_bytes(data[22:26], "little", signed=True)
    bytes_per = int.from_bytes(data[28:30], "little") // 8
    stride = (width * bytes_per + 3) // 4 * 4
    rows = []
    for y in range(abs(height)):
        row_at = offset + (abs(height) - 1 - y if height > 0 else y) * stride
        rows.append([(data[row_at + x * bytes_per + 2], data[row_at + x * bytes_per + 1],
                      data[row_at + x * bytes_per]) for x in range(width)])
    return rows


class Replays(unittest.TestCase):
    def test_every_script_gives_the_desktop_trace(self):
        for script in SCRIPTS:
            for frames in ("16", MIXED):
                with self.subTest(script=script, frame_ms=frames):
                    path = "replays/" + script
                    code, expected, err = desktop([path, "--frame-ms", frames, "--trace", "-"])
                    self.assertEqual(code, 0, err)
                    got = browser("replay=%s&frame-ms=%s" % (path, frames))
                    self.assertNotIn("error", got)
                    self.assertGreater(expected.count("\n"), 100)
                    self.assertEqual(got["trace"], expected)

    def test_stored_volume_and_until_ms_as_on_the_desktop(self):
        # The file's text as the player (or a broken disk) left it.
        for setting in ("55\n", "7.25", "-12", "1e39", "nan", "abc", "", "100000"):
            with self.subTest(setting=setting):
                code, expected, err = desktop(["replays/forward.txt", "--until-ms", "3000",
                                               "--trace", "-"], setting)
                self.assertEqual(code, 0, err)
                got = browser("replay=replays/forward.txt&until-ms=3000&volume-setting=" +
                              urllib.parse.quote(setting, safe=""))
                self.assertEqual(got.get("trace"), expected)

    def test_bad_scripts_and_options_give_the_runners_line(self):
        cases = [
            ("replays/no_such_script.txt", []),
            ("bad_script.txt", []),
            ("replays/forward.txt", ["--frame-ms", "16,x"]),
            ("replays/forward.txt", ["--frame-ms", ""]),
            ("replays/forward.txt", ["--until-ms", "-4"]),
            # The page passes shot=MS to the runner's code as --shot MS:MS.
            ("replays/forward.txt", ["--shot", "abc:abc"]),
        ]
        for script, options in cases:
            with self.subTest(script=script, options=options):
                code, _, err = desktop([script] + options)
                self.assertEqual(code, 2)
                query = {"replay": script}
                if options:
                    name = {"--frame-ms": "frame-ms", "--until-ms": "until-ms", "--shot": "shot"}
                    query[name[options[0]]] = options[1].split(":")[0]
                got = browser(urllib.parse.urlencode(query))
                # The runner's first line; bad usage adds the usage below it.
                self.assertEqual(got.get("error"), err.splitlines()[0])
                self.assertNotIn("trace", got)

    def test_shots_of_every_screen_and_a_side_match_the_desktops(self):
        code, trace, err = desktop(["replays/forward.txt", "--trace", "-"])
        self.assertEqual(code, 0, err)
        rows = [line.split(",") for line in trace.splitlines()[1:]]
        times = {}
        # Every screen the replay reaches (1, 4 and 13 at least), each body
        # from the square to the shape of twenty sides.
        for screen in range(1, 14):
            on_screen = [int(r[0]) for r in rows if int(r[1]) == screen]
            if screen in (1, 4, 13):
                self.assertTrue(on_screen, "the replay never reaches screen %d" % screen)
            if on_screen:
                times[screen] = on_screen[len(on_screen) // 2]
        # And the body near a side, on its way to the next screen.
        at_edge = [int(r[0]) for r in rows if float(r[2]) > 300 or float(r[2]) < 20]
        self.assertTrue(at_edge, "the body never reaches a side")
        times["edge"] = at_edge[0]
        args = ["replays/forward.txt"]
        for screen, ms in times.items():
            args += ["--shot", "%d:shot%s.bmp" % (ms, screen)]
        self.assertEqual(desktop(args)[0], 0)
        got = browser("replay=replays/forward.txt&" +
                      "&".join("shot=%d" % ms for ms in times.values()))
        for screen, ms in times.items():
            with self.subTest(screen=screen, ms=ms):
                expected = bmp_pixels(os.path.join(site.dir.name, "shot%s.bmp" % screen))
                shot = png_pixels(got["shots"][str(ms)])
                self.assertEqual((len(shot), len(shot[0])), (240, 320))
                colours = {p for row in expected for p in row}
                # White, black, and the body's grey as 565 shows it.
                self.assertTrue({(255, 255, 255), (0, 0, 0)} <= colours, colours)
                wrong = sum(a != b for er, sr in zip(expected, shot) for a, b in zip(er, sr))
                self.assertEqual(wrong, 0, "%d pixels differ on screen %s" % (wrong, screen))


class BadData(unittest.TestCase):
    def test_missing_and_corrupt_packed_files_as_on_the_desktop(self):
        # Emptied in place (the package keeps its layout): a screen, the font
        # and the music; and a screen the package no longer names.
        emptied = ["Media/level3.bmp", "Media/fontimage.png", "Media/Ethereal Winds.ogg"]
        gone = "Media/level2.bmp"
        # The site keeps both gzipped (tools/make_site.py).
        with open(os.path.join(browser_site.SITE, "quillomere.js.gz"), "rb") as f:
            module = gzip.decompress(f.read()).decode()
        with open(os.path.join(browser_site.SITE, "quillomere.data.gz"), "rb") as f:
            package = bytearray(gzip.decompress(f.read()))
        for name in emptied:
            found = re.search(r'"filename":"/game/%s","start":(\d+),"end":(\d+)' % re.escape(name),
                              module)
            self.assertIsNotNone(found, name)
            start, end = int(found.group(1)), int(found.group(2))
            package[start:end] = bytes(end - start)
        module = module.replace('"/game/%s"' % gone, '"/game/%s"' % gone.replace(".bmp", ".gon"))

        with tempfile.TemporaryDirectory() as work:
            shutil.copytree(os.path.join(browser_site.ROOT, "Media"), os.path.join(work, "Media"))
            for name in emptied:
                with open(os.path.join(work, name), "r+b") as f:
                    size = f.seek(0, 2)
                    f.seek(0)
                    f.write(bytes(size))
            os.remove(os.path.join(work, gone))
            env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
            done = subprocess.run([RUNNER, os.path.join(browser_site.REPLAYS, "forward.txt"),
                                   "--trace", "-"], cwd=work, env=env, capture_output=True,
                                  text=True, timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        # The screens are named only if the body gets there without their walls.
        named = sorted(re.findall(r"cannot load (\S.*?): ", done.stderr))
        self.assertTrue({"Media/fontimage.png", "Media/Ethereal Winds.ogg", gone} <= set(named),
                        done.stderr)

        bad = browser_site.Site({"quillomere.js.gz": gzip.compress(module.encode()),
                                 "quillomere.data.gz": gzip.compress(bytes(package))})
        damaged = browser_site.chromium()
        try:
            got = browser_site.replay_in_browser(damaged, bad, "replay=replays/forward.txt")
            lines = [e["message"] for e in damaged.get_log("browser")
                     if "cannot load" in e["message"]]
        finally:
            browser_site.quit_chromium(damaged)
            bad.close()
        self.assertEqual(got.get("trace"), done.stdout)
        # One console line for each file, naming it.
        self.assertEqual(sorted(re.findall(r"cannot load (\S.*?): ", "\n".join(lines))), named)


class SdlCalls(unittest.TestCase):
    def test_the_browsers_sdl_calls_leave_what_the_desktops_sdl_leaves(self):
        # tests/browser/sdl_calls.cpp built against the desktop's SDL and
        # against the browser's own calls (shell/own_sdl/), then run natively
        # and under node.
        source = os.path.join(browser_site.ROOT, "tests", "browser", "sdl_calls.cpp")
        media = os.path.join(browser_site.ROOT, "Media")
        own_sdl = os.path.join(browser_site.ROOT, "shell", "own_sdl")
        with tempfile.TemporaryDirectory() as work:
            flags = subprocess.run(["pkg-config", "--cflags", "--libs", "sdl", "SDL_image"],
                                   capture_output=True, text=True, check=True).stdout.split()
            subprocess.run(["g++", "-std=c++17", source, "-o", os.path.join(work, "native")] +
                           flags, check=True)
            env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
            subprocess.run(["em++", "-std=c++17", "-O2", "-I" + browser_site.ROOT, "-isystem",
                            "/usr/share/emscripten/third_party", source,
                            os.path.join(own_sdl, "sdl_surface.cpp"),
                            os.path.join(own_sdl, "sdl_events.cpp"),
                            os.path.join(own_sdl, "image_load.cpp"),
                            os.path.join(browser_site.ROOT, "files", "data_file.cpp"),
                            "-sENVIRONMENT=node",
                            "-sNODERAWFS=1", "-sWASM_ASYNC_COMPILATION=0",
                            "-sALLOW_MEMORY_GROWTH=1", "-o", os.path.join(work, "web.js")],
                           env=env, check=True)
            desktop_out = subprocess.run(
                [os.path.join(work, "native"), media, work], capture_output=True, text=True,
                check=True, env=dict(os.environ, SDL_VIDEODRIVER="dummy")).stdout.splitlines()
            browser_out = subprocess.run(["node", os.path.join(work, "web.js"), media, work],
                                         capture_output=True, text=True, check=True,
                                         env=env).stdout.splitlines()
        self.assertGreater(len(desktop_out), 30)

        def hostile(line):
            return line.startswith("hostile ")
        self.assertEqual([l for l in browser_out if not hostile(l)],
                         [l for l in desktop_out if not hostile(l)])
        # The browser's loader refuses every hostile header, on its 32-bit longs.
        refusals = [l for l in browser_out if hostile(l)]
        self.assertEqual(len(refusals), 5, browser_out)
        for line in refusals:
            self.assertTrue(line.endswith(": refused"), line)


class LivePlay(unittest.TestCase):
    def state(self):
        return driver.execute_script("return window.quillomereState()")

    def hold(self, key, seconds):
        ActionChains(driver).key_down(key).pause(seconds).key_up(key).perform()

    def start(self):
        driver.get(site.url + "index.html")
        browser_site.wait_for(driver, "!document.getElementById('overlay').hidden && "
                              "document.getElementById('overlay').textContent.includes('start')")
        driver.find_element("id", "overlay").click()
        browser_site.wait_for(driver, "document.getElementById('overlay').hidden")

    def test_keys_move_the_body_raise_the_volume_and_the_volume_is_kept(self):
        driver.set_window_size(700, 480)
        self.start()
        canvas = driver.find_element("id", "screen")
        width = canvas.size["width"]
        self.assertEqual(width % 320, 0)
        self.assertLessEqual(width, driver.execute_script("return innerWidth"))
        time.sleep(1.0)  # the body lands

        # A tap quicker than a frame still jumps: both events arrive between passes.
        # Tapped where the body landed, under open sky (further right, the first
        # screen's quill hangs low over the ink blot and stops a jump).
        resting = self.state()["y"]
        driver.execute_script(
            "for (const type of ['keydown', 'keyup'])"
            "  document.dispatchEvent(new KeyboardEvent(type, {key: ' ', bubbles: true}));")
        lowest = min(self.state()["y"] for _ in range(20) if time.sleep(0.02) is None)
        self.assertLess(lowest, resting - 5)

        time.sleep(1.5)  # down again
        before = self.state()
        self.hold(Keys.ARROW_RIGHT, 0.6)
        moved = self.state()
        # Along the screens: a long pass may take the body onto the next one.
        along = lambda at: (at["level"] - 1) * 320 + at["x"]  # noqa: E731
        self.assertGreater(along(moved), along(before) + 10)

        # Keys of the game never scroll the page, though it is taller than the window.
        self.assertGreater(driver.execute_script("return document.documentElement.scrollHeight"),
                           driver.execute_script("return innerHeight"))
        for key in (Keys.SPACE, Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.SPACE):
            self.hold(key, 0.05)
        self.assertEqual(driver.execute_script("return scrollY"), 0)

        volume = self.state()["volume"]
        self.hold("=", 1.0)
        raised = self.state()["volume"]
        self.assertGreater(raised, volume + 10)
        # The music itself follows: the mixer's 0..128 as the element's 0..1.
        heard = driver.execute_script("return Module.quillMusic.audio.volume")
        self.assertAlmostEqual(heard, raised * 128 / 100 / 128, delta=1.5 / 128)
        # Stored soon after the key is let go, while the page stays.
        time.sleep(1.5)
        stored = driver.execute_async_script(
            "const done = arguments[0];"
            "indexedDB.open('/store').onsuccess = (e) => {"
            "  const get = e.target.result.transaction('FILE_DATA').objectStore('FILE_DATA')"
            "    .get('/store/volume.setting');"
            "  get.onsuccess = () => done(get.result ? new TextDecoder().decode(get.result.contents)"
            "                                        : null); };")
        self.assertIsNotNone(stored)
        self.assertAlmostEqual(float(stored), raised, places=3)
        # Changed and left at once: kept all the same.
        self.hold("-", 0.3)
        lowered = self.state()["volume"]
        self.assertLess(lowered, raised - 5)
        driver.refresh()
        browser_site.wait_for(driver, "window.quillomereFirstFrameMs")
        self.assertAlmostEqual(self.state()["volume"], lowered, places=3)

        # Escape ends the game and the page says so.
        driver.find_element("id", "overlay").click()
        browser_site.wait_for(driver, "document.getElementById('overlay').hidden")
        self.hold(Keys.ESCAPE, 0.1)
        browser_site.wait_for(driver, "document.getElementById('overlay').textContent"
                              ".includes('ended')", timeout=10)

    def test_a_pad_in_the_standard_layout_rolls_jumps_and_ends_the_game(self):
        # Headless Chromium has no pads to plug in: the page is given one in
        # the Gamepad API's own shape, whose buttons the test presses.
        padded = browser_site.chromium()
        try:
            padded.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": (
                "window.testPad = {connected: true, mapping: 'standard', axes: [0, 0, 0, 0],"
                "  buttons: Array.from({length: 17}, () => ({pressed: false, value: 0}))};"
                "navigator.getGamepads = () => [window.testPad, null, null, null];")})
            padded.get(site.url + "index.html")
            browser_site.wait_for(padded, "window.quillomereFirstFrameMs")
            padded.find_element("id", "overlay").click()
            state = lambda: padded.execute_script("return window.quillomereState()")  # noqa: E731
            press = lambda i, down: padded.execute_script(  # noqa: E731
                "window.testPad.buttons[arguments[0]] = {pressed: arguments[1], value: 0}",
                i, down)
            time.sleep(1.5)
            for name, hold, release in (
                    ("d-pad right", lambda: press(15, True), lambda: press(15, False)),
                    ("left stick right",
                     lambda: padded.execute_script("window.testPad.axes[0] = 0.9"),
                     lambda: padded.execute_script("window.testPad.axes[0] = 0.1"))):
                with self.subTest(name):
                    along = lambda at: (at["level"] - 1) * 320 + at["x"]  # noqa: E731
                    before = along(state())
                    hold()
                    time.sleep(0.5)
                    release()
                    self.assertGreater(along(state()), before + 10)
            time.sleep(1.5)
            resting = state()["y"]
            press(0, True)  # A
            lowest = min(state()["y"] for _ in range(20) if time.sleep(0.02) is None)
            press(0, False)
            self.assertLess(lowest, resting - 5)
            press(8, True)  # Back
            browser_site.wait_for(padded, "document.getElementById('overlay').textContent"
                                  ".includes('ended')", timeout=10)
        finally:
            browser_site.quit_chromium(padded)

    def test_a_refused_store_leaves_the_default_volume_and_one_line(self):
        refused = browser_site.chromium()
        try:
            refused.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": (
                "IDBFactory.prototype.open = function () {"
                "  throw new DOMException('refused', 'InvalidStateError'); };")})
            refused.get(site.url + "index.html")
            browser_site.wait_for(refused, "window.quillomereFirstFrameMs")
            self.assertEqual(refused.execute_script("return window.quillomereState()")["volume"], 30)
            lines = [e["message"] for e in refused.get_log("browser")
                     if "volume" in e["message"]]
            self.assertEqual(len(lines), 1, lines)
        finally:
            browser_site.quit_chromium(refused)


class Licences(unittest.TestCase):
    def test_the_page_links_both_licences_and_the_site_serves_them(self):
        driver.get(site.url + "index.html")
        links = driver.execute_script(
            "return [...document.querySelectorAll('footer a')].map(a => a.href)")
        self.assertEqual(links, [site.url + "LICENSE", site.url + "LICENSE-data"])
        for link, words in zip(links, ("MIT License", "Attribution 4.0 International")):
            with self.subTest(link=link), urllib.request.urlopen(link) as response:
                self.assertIn(words, response.read().decode())


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
