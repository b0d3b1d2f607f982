"""A static server that compresses what a compressing host would (gzip for
text and wasm, when the browser accepts it; files already gzipped go as they
are), for bench/lighthouse.sh:

    python3 bench/compressing_server.py DIR PORT
"""
import gzip
import http.server
import sys

COMPRESSED_TYPES = ("text/", "application/javascript", "application/json",
                    "application/manifest+json", "application/wasm", "image/svg+xml")


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript",
                             ".webmanifest": "application/manifest+json"})

    def do_GET(self):
        path = self.translate_path(self.path)
        kind = self.guess_type(path)
        wants = "gzip" in self.headers.get("Accept-Encoding", "")
        if not wants or not kind.startswith(COMPRESSED_TYPES):
            return super().do_GET()
        try:
            if path.endswith("/"):
                path += "index.html"
                kind = "text/html"
            with open(path, "rb") as f:
                data = gzip.compress(f.read(), 6)
        except OSError:
            return super().do_GET()
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


if __name__ == "__main__":
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", int(sys.argv[2])),
        lambda *a, **k: Handler(*a, directory=sys.argv[1], **k))
    server.serve_forever()
