#!/usr/bin/env python3
"""Loopback HTTP server of the web-service tests, bound to 127.0.0.1 only.

Usage: loopback_server.py <answers folder> <record folder>
Prints the port it listens on, then answers every POST to /<status>/<delay>/<file> (also when
asked as a proxy, with an absolute URL) with <file> from the answers folder, the HTTP status
<status>, after <delay> seconds; a <file> named "large-<bytes>" is an envelope of that many bytes. Each request's first line and headers go to
<record folder>/request.headers and its body to <record folder>/request.body, before the answer.
"""
import http.server
import os
import sys
import time

ANSWERS, RECORD = sys.argv[1], sys.argv[2]


def write(name, data):
    tmp = os.path.join(RECORD, name + ".tmp")
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, os.path.join(RECORD, name))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        write("request.headers", (self.requestline + "\n" + str(self.headers)).encode("latin-1"))
        write("request.body", body)
        path = self.path
        if path.startswith("http://"):
            path = "/" + path.split("/", 3)[3]
        status, delay, name = path.strip("/").split("/", 2)
        time.sleep(float(delay))
        if name.startswith("large-"):
            # An answer of the given number of bytes: an envelope filled with blanks.
            size = int(name[len("large-"):])
            head = b'<?xml version="1.0"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body><EchoResponse xmlns="urn:tervix:test"><text>x</text></EchoResponse>'
            tail = b"</soap:Body></soap:Envelope>"
            data = head + b" " * max(0, size - len(head) - len(tail)) + tail
        else:
            with open(os.path.join(ANSWERS, os.path.basename(name)), "rb") as f:
                data = f.read()
        try:
            self.send_response(int(status))
            self.send_header("Content-Type", "text/xml; charset=utf-8")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
