#!/usr/bin/python3
"""A real FTP server on 127.0.0.1 for the upload tests and benchmarks (Debian's pyftpdlib).

Prints "PORT <n>" once it listens on a free port, then serves until it is killed.
  --root DIR          the account's login folder (and every file it stores)
  --user U --password P
  --tls CERTDIR       explicit FTPS required on control and data; a self-signed certificate
                      for 127.0.0.1 and localhost is made in CERTDIR (cert.pem, also the CA)
  --cut-after BYTES   every upload is cut after this many bytes (426, connection reset)
  --delay SECONDS     every answer waits this long
  --no-size           SIZE is not implemented (502)
  --discard           every stored file is answered 226 and then thrown away
Misbehaviours, for the tests of a client that must end whatever the server does:
  --no-quit-answer    QUIT gets neither an answer nor a hang-up
  --stall-data        an upload's data connection is accepted and never read
  --stall-names TEXT  the same for the uploads of files whose name contains TEXT only
  --refuse-names TEXT the uploads of files whose name contains TEXT refused at once (553)
  --hostile-replies   PWD and STOR answer with terminal escape codes and control bytes
  --c1-replies        PWD and STOR answer with the 8-bit escapes of terminals: the raw byte
                      0x9B and U+009B, U+009D in UTF-8
  --endless-listing BYTES  LIST and NLST send BYTES bytes of entries naming other files
                      (0: without end)
"""
import argparse
import logging
import os
import sys

from pyftpdlib import handlers
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import BufferedIteratorProducer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

from test_certificate import make_certificate


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", default="echoshare")
    parser.add_argument("--password", default="pulsar")
    parser.add_argument("--tls")
    parser.add_argument("--cut-after", type=int, default=0)
    parser.add_argument("--delay", type=float, default=0.0)
    parser.add_argument("--no-size", action="store_true")
    parser.add_argument("--discard", action="store_true")
    parser.add_argument("--no-quit-answer", action="store_true")
    parser.add_argument("--stall-data", action="store_true")
    parser.add_argument("--stall-names", default="")
    parser.add_argument("--refuse-names", default="")
    parser.add_argument("--hostile-replies", action="store_true")
    parser.add_argument("--c1-replies", action="store_true")
    parser.add_argument("--endless-listing", type=int, default=-1)
    args = parser.parse_args()
    logging.basicConfig(level=logging.CRITICAL)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")

    if args.tls:
        from pyftpdlib.handlers import TLS_FTPHandler
        base = TLS_FTPHandler
    else:
        base = FTPHandler

    class Handler(base):
        if args.delay > 0:
            def respond(self, resp, logfun=logging.debug):
                self.ioloop.call_later(args.delay, base.respond, self, resp, logfun)

        if args.no_quit_answer:
            def ftp_QUIT(self, line):
                pass

        if args.hostile_replies:
            def ftp_PWD(self, line):
                self.respond('257 "/\x1b]0;owned\x07\x1b[2Jhome" is the current directory.')

            def ftp_STOR(self, file, mode="w"):
                self.respond("553 \x1b[31mRefused\x1b[0m\x07\x7f\x08 by policy.")

        if args.c1_replies:
            def push_bytes(self, data):
                handlers.asynchat.async_chat.push(self, data)

            def ftp_PWD(self, line):
                self.push_bytes(b'257 "/\x9b2Jhome\xc2\x9b31m\xc2\x9d0;owned\x07" is the current '
                                b'directory.\r\n')

            def ftp_STOR(self, file, mode="w"):
                self.push_bytes(b"553 \x9b31mRefused\xc2\x9b0m \xc2\x9d0;x by policy.\r\n")

        if args.endless_listing >= 0:
            def endless(self):
                line = b"-rw-r--r--   1 owner group        123 Dec 13 10:00 another-file.txt\r\n"
                block = line * (65536 // len(line))
                sent = 0
                while args.endless_listing == 0 or sent < args.endless_listing:
                    yield block
                    sent += len(block)

            def ftp_LIST(self, path):
                self.push_dtp_data(BufferedIteratorProducer(self.endless()), isproducer=True,
                                   cmd="LIST")
                return path

            ftp_NLST = ftp_LIST

    if args.no_size:
        def ftp_SIZE(self, path):
            self.respond("502 Command not implemented.")
        Handler.ftp_SIZE = ftp_SIZE

    if args.discard:
        def on_file_received(self, file):
            os.remove(file)
        Handler.on_file_received = on_file_received

    if args.tls:
        from pyftpdlib.handlers import TLS_DTPHandler

        # libcurl starts the data connection's TLS handshake as soon as it connects, before
        # it sends STOR; pyftpdlib 1.5 would take that early data for a hang-up. Let the
        # handshake run (as vsftpd and proftpd do).
        class EarlyHandshakeDTP(TLS_DTPHandler):
            def readable(self):
                if self._ssl_requested and not self._ssl_established:
                    return True
                return TLS_DTPHandler.readable(self)

        Handler.dtp_handler = EarlyHandshakeDTP
        Handler.certfile = make_certificate(args.tls)
        Handler.tls_control_required = True
        Handler.tls_data_required = True

    if args.cut_after > 0:
        class CuttingDTP(DTPHandler):
            def handle_read(self):
                DTPHandler.handle_read(self)
                if self.receive and self.tot_bytes_received >= args.cut_after \
                        and not self.transfer_finished:
                    self._resp = ("426 Connection closed; transfer aborted.", logging.warning)
                    self.close()

            handle_read_event = handle_read
        Handler.dtp_handler = CuttingDTP

    if args.stall_data:
        class StallingDTP(DTPHandler):
            timeout = 0  # never gives up on the client either

            def enable_receiving(self, type, cmd):
                DTPHandler.enable_receiving(self, type, cmd)
                self.modify_ioloop_events(0)  # the data is never read
        Handler.dtp_handler = StallingDTP

    if args.stall_names:
        class NameStallingDTP(DTPHandler):
            timeout = 0

            def enable_receiving(self, type, cmd):
                DTPHandler.enable_receiving(self, type, cmd)
                if getattr(self.cmd_channel, "stall_this_upload", False):
                    self.modify_ioloop_events(0)

        stor = Handler.ftp_STOR

        def ftp_STOR(self, file, mode="w"):
            self.stall_this_upload = args.stall_names in os.path.basename(file)
            return stor(self, file, mode)
        Handler.ftp_STOR = ftp_STOR
        Handler.dtp_handler = NameStallingDTP

    if args.refuse_names:
        plain_stor = Handler.ftp_STOR

        def ftp_STOR(self, file, mode="w"):
            if args.refuse_names in os.path.basename(file):
                self.respond("553 Refused by policy.")
                return
            return plain_stor(self, file, mode)
        Handler.ftp_STOR = ftp_STOR

    Handler.authorizer = authorizer
    Handler.auth_failed_timeout = 0.1  # the default 3 s would only slow the tests
    Handler.passive_ports = None
    Handler.permit_foreign_addresses = False
    server = FTPServer(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    sys.exit(main())
