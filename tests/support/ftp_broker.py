#!/usr/bin/python3
"""Starts the test FTP servers (ftp_server.py) for test programs that cannot start Linux
programs themselves: the Windows build's tests under wine.

Listens on 127.0.0.1; prints "PORT <n>" once it does. Each connection sends one line, the
server's arguments as a JSON list (paths already Linux paths), and gets back the server's
own "PORT <n>" line; the server is stopped when the connection closes.
"""
import json
import os
import socket
import subprocess
import sys
import threading

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ftp_server.py")


def serve_one(connection):
    with connection:
        request = connection.makefile("rb").readline()
        try:
            args = [str(a) for a in json.loads(request)]
        except ValueError:
            return
        for i, a in enumerate(args[:-1]):
            if a in ("--root", "--tls"):
                os.makedirs(args[i + 1], exist_ok=True)
        server = subprocess.Popen(["/usr/bin/python3", SERVER] + args, stdout=subprocess.PIPE)
        try:
            connection.sendall(server.stdout.readline())
            while connection.recv(4096):
                pass
        finally:
            server.terminate()
            server.wait()


def main():
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", int(sys.argv[1]) if len(sys.argv) > 1 else 0))
    listener.listen(64)
    print("PORT %d" % listener.getsockname()[1], flush=True)
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=serve_one, args=(connection,), daemon=True).start()


if __name__ == "__main__":
    main()
