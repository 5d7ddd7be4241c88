#!/usr/bin/env python3
"""Serves a folder over HTTPS on a free loopback port, for the update check of the desktop test.

    serve_https.py FOLDER CERT KEY PORT_FILE

Writes the port to PORT_FILE once it listens and logs every request on stderr.
"""
import functools
import http.server
import os
import ssl
import sys


def main() -> None:
    folder, cert, key, port_file = sys.argv[1:5]
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    # Written whole and then renamed, so a reader never sees half a number.
    with open(port_file + ".part", "w", encoding="ascii") as out:
        out.write(str(server.server_address[1]))
    os.replace(port_file + ".part", port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
