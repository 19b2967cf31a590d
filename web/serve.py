#!/usr/bin/env python3
"""Serves the browser build (build/web) for scripts/web --serve: the page's files with the
types a browser wants, never cached by it (the page's service worker keeps its own copies),
and the address to open. With --host 0.0.0.0 a phone on the same network can open it too."""
import argparse
import functools
import http.server
import socket
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".svg": "image/svg+xml",
        ".data": "application/octet-stream",
    }

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def addresses():
    """This machine's addresses on its networks, as a phone nearby would reach it."""
    found = set()
    try:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
            probe.connect(("192.0.2.1", 9))  # no packet is sent: this only picks a route
            found.add(probe.getsockname()[0])
    except OSError:
        pass
    return sorted(found)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("folder")
    options = parser.parse_args()
    handler = functools.partial(Handler, directory=options.folder)
    server = http.server.ThreadingHTTPServer((options.host, options.port), handler)
    port = server.server_address[1]
    if options.host in ("0.0.0.0", ""):
        print(f"web: open http://127.0.0.1:{port}/ here", flush=True)
        for address in addresses():
            print(f"web: or http://{address}:{port}/ on a phone on the same network", flush=True)
    else:
        print(f"web: open http://{options.host}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        sys.exit(0)


if __name__ == "__main__":
    main()
