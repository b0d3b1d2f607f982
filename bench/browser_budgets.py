"""The browser version's budgets, each next to a baseline measured in the
same run:

    /usr/bin/python3 bench/browser_budgets.py [DESKTOP_BUILD_DIR]

- size: every file the page loads, gzipped (-9), against the 350 KB budget;
- first frame: performance.now() when the game's first frame is on the
  canvas, median of 5 cold loads from a server on 127.0.0.1, next to the
  load event of an empty page from the same server;
- pass time: performance.now() around each of 600 passes of
  tests/replays/forward.txt at 16 ms (median, p95), next to the desktop
  replay runner's mean pass on the same passes (native code, same machine);
- frame interval: the page's animation frames while the game runs, median
  and p95 over 3 s, next to a bare requestAnimationFrame loop on an empty page.

Needs build-web/site (tools/build.sh web), the desktop runner of
DESKTOP_BUILD_DIR (default build/), chromium, chromium-driver and
python3-selenium (tests/browser/run.sh installs them).
"""
import gzip
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "browser"))
import browser_site  # noqa: E402

DESKTOP = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                          os.path.join(browser_site.ROOT, "build"))
PASSES = 600
EMPTY_PAGE = ("<!doctype html><title>empty</title><script>"
              "window.addEventListener('load', () => { window.loadedMs = performance.now(); });"
              "</script>")
INTERVALS = """
const done = arguments[arguments.length - 1];
const times = [];
function tick(t) {
  times.push(t);
  if (t - times[0] < 3000) requestAnimationFrame(tick);
  else done(times.slice(1).map((v, i) => v - times[i]));
}
requestAnimationFrame(tick);
"""


def p95(values):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(0.95 * len(ordered)))]


def sizes():
    total = 0
    for name in sorted(os.listdir(browser_site.SITE)):
        with open(os.path.join(browser_site.SITE, name), "rb") as f:
            data = f.read()
        packed = len(gzip.compress(data, 9))
        total += packed
        print("  %-18s %8d bytes, %8d gzipped" % (name, len(data), packed))
    print("size: %.1f KB gzipped = %.2f of the 350 KB budget" % (total / 1024, total / 1024 / 350))


def first_frame(driver, site):
    driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
    game, empty = [], []
    for _ in range(5):
        driver.get(site.url + "empty.html")
        empty.append(browser_site.wait_for(driver, "window.loadedMs"))
        driver.get(site.url + "index.html")
        game.append(browser_site.wait_for(driver, "window.quillomereFirstFrameMs"))
    g, e = statistics.median(game), statistics.median(empty)
    print("first frame: median %.0f ms of 5 (%s); empty page's load %.0f ms; ratio %.1f" %
          (g, ", ".join("%.0f" % v for v in game), e, g / e))


def pass_time(driver, site):
    result = browser_site.replay_in_browser(
        driver, site, "replay=replays/forward.txt&until-ms=%d&pass-times=1" % (16 * PASSES))
    times = result["passMs"]
    with tempfile.TemporaryDirectory() as work:
        os.symlink(os.path.join(browser_site.ROOT, "Media"), os.path.join(work, "Media"))
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        command = [os.path.join(DESKTOP, "quillomere-replay"),
                   os.path.join(browser_site.REPLAYS, "forward.txt"),
                   "--until-ms", str(16 * PASSES)]
        runs = []
        for passes in (1, PASSES):
            command[-1] = str(16 * passes)
            start = time.perf_counter()
            subprocess.run(command, cwd=work, env=env, check=True)
            runs.append(time.perf_counter() - start)
        native = (runs[1] - runs[0]) * 1000 / (PASSES - 1)
    median = statistics.median(times)
    print("pass time: %d passes, median %.3f ms, p95 %.3f ms, max %.3f ms; "
          "desktop runner's mean pass %.3f ms; ratio of medians %.1f" %
          (len(times), median, p95(times), max(times), native, median / native))


def frame_interval(driver, site):
    driver.get(site.url + "empty.html")
    bare = driver.execute_async_script(INTERVALS)
    driver.get(site.url + "index.html")
    browser_site.wait_for(driver, "window.quillomereFirstFrameMs")
    driver.find_element("id", "overlay").click()
    browser_site.wait_for(driver, "document.getElementById('overlay').hidden")
    live = driver.execute_async_script(INTERVALS)
    print("frame interval: game median %.2f ms, p95 %.2f ms (%d frames); bare page median "
          "%.2f ms, p95 %.2f ms; ratio of medians %.3f" %
          (statistics.median(live), p95(live), len(live), statistics.median(bare), p95(bare),
           statistics.median(live) / statistics.median(bare)))


def main():
    sizes()
    site = browser_site.Site({"empty.html": EMPTY_PAGE})
    driver = browser_site.chromium()
    driver.set_script_timeout(30)
    try:
        first_frame(driver, site)
        pass_time(driver, site)
        frame_interval(driver, site)
    finally:
        browser_site.quit_chromium(driver)
        site.close()


if __name__ == "__main__":
    main()
