#!/usr/bin/env python3
"""Loopback HTTP server of the tax-number page tests, bound to 127.0.0.1 only.

Usage: lookup_server.py <pages folder> <request log>
Prints the port it listens on, then answers GET and POST: a path listed in the pages folder's
"index" (lines "<path> <file>") gets that file as HTML, "/valasz" the answer page, any other
path 404. Every request is appended to the log as one line "<method> <path> <body>", the path
with its query and the body form-decoded keys kept as sent.
"""
import http.server
import os
import sys
import threading

PAGES, LOG = sys.argv[1], sys.argv[2]
INDEX = {}
with open(os.path.join(PAGES, "index")) as f:
    for line in f:
        parts = line.split()
        if len(parts) == 2:
            INDEX[parts[0]] = parts[1]
LOCK = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def answer(self, body):
        with LOCK, open(LOG, "a") as log:
            log.write("%s %s %s\n" % (self.command, self.path, body.decode("latin-1")))
        name = INDEX.get(self.path.split("?", 1)[0])
        if name is None:
            data, status = b"<html><body>nincs</body></html>", 404
        else:
            with open(os.path.join(PAGES, name), "rb") as f:
                data, status = f.read(), 200
        try:
            self.send_response(status)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def do_GET(self):
        self.answer(b"")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.answer(self.rfile.read(length))

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
