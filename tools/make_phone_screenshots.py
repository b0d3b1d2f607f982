#!/usr/bin/env python3
"""Remakes docs/screens/phone-portrait.png and phone-landscape.png: the site
(build-web/site, tools/build.sh web) on an emulated 390x844 phone at a device
pixel ratio of 3 in headless Chromium, started and rolled a little by touch,
at the phone's own resolution (1170x2532 and 2532x1170).

    /usr/bin/python3 tools/make_phone_screenshots.py

Needs chromium, chromium-driver and python3-selenium (tests/browser/run.sh
installs them).
"""
import base64
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "browser"))
import browser_site  # noqa: E402
import test_phone  # noqa: E402


def main():
    site = browser_site.Site()
    driver = browser_site.chromium()
    out = os.path.join(browser_site.ROOT, "docs", "screens")
    try:
        for name, size in (("portrait", test_phone.PORTRAIT),
                           ("landscape", test_phone.LANDSCAPE)):
            test_phone.phone(driver, size)
            test_phone.start(driver, site.url + "index.html")
            test_phone.fingers(driver, "touchStart", (0, test_phone.centre(driver, "right")))
            time.sleep(0.3)
            shot = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
            test_phone.fingers(driver, "touchEnd")
            path = os.path.join(out, "phone-%s.png" % name)
            with open(path, "wb") as f:
                f.write(base64.b64decode(shot["data"]))
            print("wrote", os.path.relpath(path, browser_site.ROOT))
    finally:
        browser_site.quit_chromium(driver)
        site.close()


if __name__ == "__main__":
    main()
