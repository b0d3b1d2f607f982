#!/usr/bin/env python3
"""Writes the browser version's static site (run by the browser build):

    make_site.py REPO BUILD_DIR SITE_DIR

SITE_DIR gets the page (index.html, quillomere.css, page.js, touch.js), the
web app manifest and its icons from REPO/web/; the two licences the page's
footer links (REPO/LICENSE, REPO/LICENSE-data); the module, its wasm and the
packed Media/ from BUILD_DIR, gzipped (the page unpacks them, so a server
that does not compress still sends a third of the bytes); and the offline
worker sw.js, given every other file's SHA-256 sum and a version that is a
sum over all of them. Anything else in SITE_DIR is removed. The same inputs
give the same bytes.
"""
import gzip
import hashlib
import json
import os
import shutil
import sys

PAGE = ["index.html", "quillomere.css", "page.js", "touch.js", "manifest.webmanifest",
        "icon-192.png", "icon-512.png"]
LICENCES = ["LICENSE", "LICENSE-data"]
PACKED = ["quillomere.js", "quillomere.wasm", "quillomere.data"]


def write_worker(template, site, names):
    sums = {}
    for name in names:
        with open(os.path.join(site, name), "rb") as f:
            sums[name] = hashlib.sha256(f.read()).hexdigest()
    version = hashlib.sha256(json.dumps(sums, sort_keys=True).encode()).hexdigest()[:16]
    with open(template) as f:
        worker = f.read()
    for old, new in (("var FILES = {/* the build's files */};",
                      "var FILES = %s;" % json.dumps(sums, sort_keys=True, indent=1)),
                     ('var VERSION = "the build\'s sum";', 'var VERSION = "%s";' % version)):
        if old not in worker:
            sys.exit("make_site.py: %s has no line %r" % (template, old))
        worker = worker.replace(old, new)
    with open(os.path.join(site, "sw.js"), "w") as f:
        f.write(worker)


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: make_site.py REPO BUILD_DIR SITE_DIR")
    repo, build, site = sys.argv[1:]
    web = os.path.join(repo, "web")
    os.makedirs(site, exist_ok=True)
    for name in os.listdir(site):
        path = os.path.join(site, name)
        shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
    names = []
    for folder, files in ((web, PAGE), (repo, LICENCES)):
        for name in files:
            shutil.copyfile(os.path.join(folder, name), os.path.join(site, name))
            names.append(name)
    for name in PACKED:
        with open(os.path.join(build, name), "rb") as f:
            data = f.read()
        with open(os.path.join(site, name + ".gz"), "wb") as f:
            f.write(gzip.compress(data, 9, mtime=0))
        names.append(name + ".gz")
    write_worker(os.path.join(web, "sw.js"), site, names)


if __name__ == "__main__":
    main()
