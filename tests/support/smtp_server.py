#!/usr/bin/python3
"""A real mail server on 127.0.0.1 for the alert tests (Debian's python3-aiosmtpd).

Prints "PORT <n>" once it listens on a free port, then serves until it is killed. Each mail
received is written whole to MAILDIR/mail-<n>.eml (n from 1), its envelope's recipients in
MAILDIR/mail-<n>.rcpt.
  --maildir DIR       where the mails go
  --tls starttls|implicit CERTDIR
                      STARTTLS required before anything else, or TLS from the first byte; a
                      self-signed certificate for 127.0.0.1 and localhost is made in CERTDIR
                      (cert.pem, also the CA)
  --user U --password P
                      a login required (only over TLS)
  --refuse            every recipient refused (550)
"""
import argparse
import asyncio
import logging
import os
import ssl
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

from test_certificate import make_certificate


class Keeper:
    """Writes each mail received into the mail folder."""

    def __init__(self, maildir, refuse):
        self.maildir = maildir
        self.refuse = refuse
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refuse:
            return "550 5.1.1 No such mailbox here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.maildir, "mail-%d" % self.count)
        # The recipients first: a reader that sees the mail finds them already there.
        with open(base + ".rcpt.tmp", "w") as f:
            f.write("\n".join(envelope.rcpt_tos) + "\n")
        os.replace(base + ".rcpt.tmp", base + ".rcpt")
        with open(base + ".tmp", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        os.replace(base + ".tmp", base + ".eml")
        return "250 Message accepted for delivery"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--maildir", required=True)
    parser.add_argument("--tls", nargs=2, metavar=("MODE", "CERTDIR"))
    parser.add_argument("--user")
    parser.add_argument("--password")
    parser.add_argument("--refuse", action="store_true")
    args = parser.parse_args()
    # The tests read what the client says; the server's own complaints would only be noise.
    logging.basicConfig(level=logging.CRITICAL)
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    warnings.simplefilter("ignore")
    os.makedirs(args.maildir, exist_ok=True)

    context = None
    if args.tls:
        os.makedirs(args.tls[1], exist_ok=True)
        cert = make_certificate(args.tls[1])
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(cert)

    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and \
            auth_data.login == args.user.encode() and \
            auth_data.password == args.password.encode()
        # Not handled here: the server answers 535 itself to a wrong password.
        return AuthResult(success=ok, handled=False)

    handler = Keeper(args.maildir, args.refuse)
    implicit = args.tls and args.tls[0] == "implicit"
    starttls = args.tls and args.tls[0] == "starttls"

    def factory():
        kwargs = {}
        if starttls:
            kwargs.update(tls_context=context, require_starttls=True)
        if args.user:
            # Over implicit TLS the whole connection is TLS, which aiosmtpd does not see.
            kwargs.update(authenticator=authenticate, auth_required=True,
                          auth_require_tls=not implicit)
        return SMTP(handler, hostname="mail.test", **kwargs)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(
        loop.create_server(factory, host="127.0.0.1", port=0,
                           ssl=context if implicit else None))
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
    try:
        loop.run_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
