"""Records HTTP requests and gives scripted replies. Usage: FOLDER [CERTIFICATE KEY]"""

import base64
import http.server
import os
import socketserver
import sys
import threading
import zlib

import loopback

UNSCRIPTED = {"manner": "answer", "status": 404, "headers": {}, "body": ""}


def repeated(body, size):
    """The body repeated and cut to `size` bytes, in pieces of about a megabyte."""
    if size is None:
        return [body]
    size = int(size)  # JSON may write it as 3e+08
    block = body * max(1, (1 << 20) // len(body))
    pieces = [block] * (size // len(block))
    return pieces + [block[: size % len(block)]]


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        orders = loopback.orders()
        number = loopback.record(
            method=self.command,
            path=self.requestline.split()[1],
            headers={name.lower(): value for name, value in self.headers.items()},
            body=self.rfile.read(int(self.headers.get("Content-Length", 0))),
        )
        replies = orders.get("replies") or [UNSCRIPTED]
        reply = replies[min(number - orders.get("first", 0), len(replies) - 1)]
        if reply.get("removed_file"):
            os.remove(reply.pop("removed_file"))  # once, though the reply repeats
        if reply["manner"] == "stay silent":
            threading.Event().wait()
        if reply["manner"] == "answer":
            self.answer(reply)

    do_POST = do_GET

    def answer(self, reply):
        pieces = repeated(base64.b64decode(reply["body"]), reply.get("size"))
        if reply["headers"].get("Content-Encoding") == "gzip":
            compressor = zlib.compressobj(9, zlib.DEFLATED, 16 + zlib.MAX_WBITS)
            pieces = [*map(compressor.compress, pieces), compressor.flush()]
        body = b"".join(pieces)
        self.send_response(reply["status"])
        for name, value in {"Content-Length": len(body), **reply["headers"]}.items():
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *_):
        pass


class Server(socketserver.ThreadingTCPServer):
    def handle_error(self, *details):
        if not isinstance(sys.exception(), OSError):  # clients may refuse the certificate
            super().handle_error(*details)


server = Server(("127.0.0.1", 0), Handler)
if loopback.arguments:
    server.socket = loopback.tls_context(*loopback.arguments).wrap_socket(
        server.socket, server_side=True, do_handshake_on_connect=False
    )
loopback.announce(server.server_address[1])
server.serve_forever()
