"""The browser build served on 127.0.0.1 and a headless Chromium driven by
Selenium, shared by the browser tests and the browser benchmark.

The site is build-web/site/ with the repository's tests/replays/ beside it
as replays/, so a page can fetch a replay script from replays/NAME.
"""
import functools
import http.server
import os
import shutil
import subprocess
import tempfile
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SITE = os.path.join(ROOT, "build-web", "site")
REPLAYS = os.path.join(ROOT, "tests", "replays")


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript",
                             ".webmanifest": "application/manifest+json"})

    def log_message(self, *args):
        pass


class Site:
    """A static server for the site on a free port of 127.0.0.1; with
    copy=True the site's files are copies a test may change."""

    def __init__(self, extra_files=None, copy=False):
        self.dir = tempfile.TemporaryDirectory(prefix="quill-site-")
        for name in os.listdir(SITE):
            if copy:
                shutil.copyfile(os.path.join(SITE, name), os.path.join(self.dir.name, name))
            else:
                os.symlink(os.path.join(SITE, name), os.path.join(self.dir.name, name))
        os.symlink(REPLAYS, os.path.join(self.dir.name, "replays"))
        # Files added or put in place of the site's own (text or bytes).
        for name, content in (extra_files or {}).items():
            path = os.path.join(self.dir.name, name)
            if os.path.lexists(path):
                os.remove(path)
            with open(path, "wb" if isinstance(content, bytes) else "w") as f:
                f.write(content)
        handler = functools.partial(_QuietHandler, directory=self.dir.name)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]
        self.closed = False
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        if self.closed:
            return
        self.closed = True
        self.server.shutdown()
        self.server.server_close()
        self.dir.cleanup()


def chromium(width=1024, height=768):
    """Headless Chromium with a fresh profile (so IndexedDB starts empty)."""
    profile = tempfile.mkdtemp(prefix="quill-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                 "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync",
                 "--autoplay-policy=user-gesture-required",
                 "--window-size=%d,%d" % (width, height), "--user-data-dir=" + profile):
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.quill_profile = profile
    return driver


def quit_chromium(driver):
    driver.quit()
    subprocess.run(["rm", "-rf", driver.quill_profile], check=False)


def wait_for(driver, script, timeout=60, poll=0.05):
    """Runs `return <script>` until it gives something truthy."""
    import time
    end = time.monotonic() + timeout
    while True:
        value = driver.execute_script("return " + script)
        if value:
            return value
        if time.monotonic() > end:
            raise TimeoutError("waited %ds for %s" % (timeout, script))
        time.sleep(poll)


def replay_in_browser(driver, site, query, timeout=120):
    """Loads the page in replay mode and returns window.quillomereReplay."""
    driver.get(site.url + "index.html?" + query)
    return wait_for(driver, "window.quillomereReplay && window.quillomereReplay.done && "
                    "window.quillomereReplay", timeout=timeout)
