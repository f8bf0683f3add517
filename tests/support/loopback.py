"""How a test server talks to its test (servers.cpp): through the folder named first."""

import base64
import itertools
import json
import os
import pathlib
import ssl
import sys
import threading

_folder = pathlib.Path(sys.argv[1])
_numbers = itertools.count()
arguments = sys.argv[2:]


def orders():
    return json.loads((_folder / "orders.json").read_text())


def record(**facts):
    """Stores the facts, bytes as base64, and returns the number of the record."""
    number = next(_numbers)
    draft = _folder / f"{number}.draft"
    draft.write_text(json.dumps(facts, default=lambda data: base64.b64encode(data).decode()))
    draft.rename(draft.with_suffix(".json"))
    return number


def tls_context(certificate, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    return context


def announce(port):
    """Tells the test the port. The process ends with the test, even one that crashes."""

    def watch():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=watch, daemon=True).start()
    print(port, flush=True)
