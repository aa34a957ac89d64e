#!/usr/bin/python3
"""A small SMTP server for the tests, on 127.0.0.1, built on aiosmtpd.

It prints the port it listens on as the first line of its standard output, stores every
message it accepts as one JSON file in --folder (0001.json, 0002.json, ... in the order
of arrival) and ends when its standard input closes or it gets SIGTERM.

Each stored file holds: mail_from, rcpt_tos, mail_options, login (the user name of the
session's AUTH, or ""), tls (whether the session was encrypted), size (the message's
length in bytes) and data_base64 (the message as received, after the SMTP transparency
rule has been undone; empty with --discard).

Run it with the system Python (/usr/bin/python3), which sees Debian's python3-aiosmtpd.
"""

import argparse
import asyncio
import base64
import hmac
import json
import os
import secrets
import ssl
import subprocess
import sys
import threading
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword, MISSING, auth_mechanism

MECHANISMS = ("CRAM-MD5", "PLAIN", "LOGIN")


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--folder", required=True, help="where received messages go")
    parser.add_argument("--port", type=int, default=0, help="0: any free port")
    parser.add_argument("--starttls", action="store_true", help="offer STARTTLS")
    parser.add_argument("--tls-only", action="store_true", help="TLS from the start")
    parser.add_argument("--cert", help="certificate (PEM); made with openssl when missing")
    parser.add_argument("--key", help="private key (PEM) of --cert")
    parser.add_argument("--auth", action="append", default=[], choices=MECHANISMS,
                        help="AUTH mechanism to offer (repeat); AUTH is then required")
    parser.add_argument("--user", action="append", default=[],
                        help="accepted login as user:password (repeat)")
    parser.add_argument("--refuse-rcpt-for-login", default="",
                        help="refuse RCPT TO while logged in as this user name")
    parser.add_argument("--refuse-rcpt", default="", help="always refuse this recipient")
    parser.add_argument("--refuse-data", action="store_true", help="refuse every message")
    parser.add_argument("--refusal-text", default="",
                        help="the whole reply of --refuse-rcpt and --refuse-data")
    parser.add_argument("--refusal-charset", default="utf-8",
                        help="the character set the refusal is sent in (latin-1, ...)")
    parser.add_argument("--data-reply-delay", type=int, default=0,
                        help="wait this many ms before answering the end of a message")
    parser.add_argument("--drop-data", choices=("during", "after"),
                        help="close the connection in the middle of the message, or once "
                             "the whole message has arrived, without a reply")
    parser.add_argument("--discard", action="store_true",
                        help="keep only the envelope and size of each message, not its data")
    parser.add_argument("--refuse-ehlo", action="store_true", help="answer EHLO with 502")
    parser.add_argument("--size", type=int, default=0, help="offer SIZE with this limit")
    parser.add_argument("--slow-ehlo", type=int, default=0,
                        help="wait this many ms before each line of the EHLO reply")
    parser.add_argument("--silent", action="store_true",
                        help="greet, then never answer")
    parser.add_argument("--stall-tls", action="store_true",
                        help="offer STARTTLS, accept it, then never answer (a stalled handshake)")
    return parser.parse_args()


def make_certificate(folder):
    cert = os.path.join(folder, "peer-cert.pem")
    key = os.path.join(folder, "peer-key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                    "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=localhost"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


class Store:
    """Writes each accepted message as the next numbered JSON file."""

    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    def save(self, record):
        self.count += 1
        name = os.path.join(self.folder, f"{self.count:04d}.json")
        with open(name + ".tmp", "w", encoding="utf-8") as out:
            json.dump(record, out)
        os.replace(name + ".tmp", name)  # readers never see half a file


class Handler:
    def __init__(self, options, store):
        self.options = options
        self.store = store

    def refusal(self, default):
        text = self.options.refusal_text or default
        return text.encode(self.options.refusal_charset)

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.options.refuse_rcpt and address == self.options.refuse_rcpt:
            return self.refusal(
                f"550 5.1.1 <{address}>: Recipient address rejected: User unknown")
        login = login_of(session)
        if self.options.refuse_rcpt_for_login and login == self.options.refuse_rcpt_for_login:
            return f"550 5.7.1 <{address}>: Relay access denied for {login}"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.options.data_reply_delay:
            await asyncio.sleep(self.options.data_reply_delay / 1000)
        if self.options.refuse_data:
            return self.refusal("554 5.6.0 Message refused")
        content = envelope.original_content
        self.store.save({
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "mail_options": envelope.mail_options,
            "login": login_of(session),
            "tls": server.transport.get_extra_info("ssl_object") is not None,
            "size": len(content),
            "data_base64": "" if self.options.discard else
            base64.b64encode(content).decode("ascii"),
        })
        return "250 2.0.0 OK: queued"


def login_of(session):
    data = session.auth_data
    if session.authenticated and isinstance(data, LoginPassword):
        return data.login.decode("utf-8", "replace")
    return ""


class PeerSMTP(SMTP):
    """aiosmtpd's server with CRAM-MD5, and EHLO refused or answered slowly on request."""

    def __init__(self, handler, options, users, **kwargs):
        self.options = options
        self.users = users
        super().__init__(handler, **kwargs)

    async def smtp_EHLO(self, hostname):
        if self.options.refuse_ehlo:
            await self.push("502 5.5.1 EHLO not implemented")
            return
        if not self.options.slow_ehlo:
            await super().smtp_EHLO(hostname)
            return
        plain_push = self.push

        async def slow_push(status):
            await asyncio.sleep(self.options.slow_ehlo / 1000)
            await plain_push(status)

        self.push = slow_push
        try:
            await super().smtp_EHLO(hostname)
        finally:
            del self.push

    async def smtp_DATA(self, arg):
        if not self.options.drop_data or not self.envelope.rcpt_tos:
            await super().smtp_DATA(arg)
            return
        await self.push("354 End data with <CR><LF>.<CR><LF>")
        if self.options.drop_data == "during":
            await self._reader.read(16 * 1024)  # a piece of the message, then no more
        else:
            tail = b"\r\n"  # the whole message, up to its end line
            while not tail.endswith(b"\r\n.\r\n"):
                chunk = await self._reader.read(64 * 1024)
                if not chunk:
                    break
                tail = (tail + chunk)[-5:]
        self.transport.close()

    @auth_mechanism("CRAM-MD5")
    async def auth_CRAM_MD5(self, server, args):
        challenge = f"<{secrets.token_hex(8)}@peer.test>".encode("ascii")
        response = await self.challenge_auth(challenge)
        if response is MISSING:
            return AuthResult(success=False, handled=True)
        user, _, digest = response.decode("utf-8", "replace").rpartition(" ")
        password = self.users.get(user)
        if password is not None:
            expected = hmac.new(password.encode("utf-8"), challenge, "md5").hexdigest()
            if hmac.compare_digest(expected, digest.lower()):
                return AuthResult(success=True,
                                  auth_data=LoginPassword(user.encode("utf-8"), b""))
        return AuthResult(success=False, handled=False)


def password_check(users):
    def authenticator(server, session, envelope, mechanism, auth_data):
        if isinstance(auth_data, LoginPassword):
            user = auth_data.login.decode("utf-8", "replace")
            if users.get(user) == auth_data.password.decode("utf-8", "replace"):
                return AuthResult(success=True, auth_data=auth_data)
        return AuthResult(success=False, handled=False)
    return authenticator


class SilentProtocol(asyncio.Protocol):
    """Greets, then reads and never answers."""

    def connection_made(self, transport):
        transport.write(b"220 peer.test ESMTP\r\n")

    def data_received(self, data):
        pass


class StalledTlsProtocol(asyncio.Protocol):
    """Greets, offers STARTTLS, accepts it and then never takes part in the handshake."""

    def connection_made(self, transport):
        self.transport = transport
        self.buffer = b""
        self.stalled = False
        transport.write(b"220 peer.test ESMTP\r\n")

    def data_received(self, data):
        if self.stalled:
            return
        self.buffer += data
        while b"\r\n" in self.buffer:
            line, self.buffer = self.buffer.split(b"\r\n", 1)
            verb = line.split(b" ", 1)[0].upper()
            if verb == b"EHLO":
                self.transport.write(b"250-peer.test\r\n250 STARTTLS\r\n")
            elif verb == b"STARTTLS":
                self.transport.write(b"220 2.0.0 Ready to start TLS\r\n")
                self.stalled = True
                return
            else:
                self.transport.write(b"502 5.5.1 Not implemented\r\n")


def main():
    warnings.simplefilter("ignore")  # AUTH without TLS is what the tests want
    options = parse_arguments()
    os.makedirs(options.folder, exist_ok=True)

    context = None
    if options.starttls or options.tls_only:
        cert, key = options.cert, options.key
        if not cert:
            cert, key = make_certificate(options.folder)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)

    users = dict(item.split(":", 1) for item in options.user)
    store = Store(options.folder)
    handler = Handler(options, store)
    excluded = [m for m in MECHANISMS if m not in options.auth]

    def factory():
        if options.silent:
            return SilentProtocol()
        if options.stall_tls:
            return StalledTlsProtocol()
        return PeerSMTP(handler, options, users,
                        hostname="peer.test",
                        data_size_limit=options.size or None,
                        tls_context=context if options.starttls else None,
                        auth_required=bool(options.auth),
                        auth_require_tls=False,
                        auth_exclude_mechanism=excluded,
                        authenticator=password_check(users))

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(
        factory, host="127.0.0.1", port=options.port,
        ssl=context if options.tls_only else None))
    port = server.sockets[0].getsockname()[1]
    print(port, flush=True)

    def wait_for_stdin_end():
        sys.stdin.buffer.read()
        loop.call_soon_threadsafe(loop.stop)

    threading.Thread(target=wait_for_stdin_end, daemon=True).start()
    try:
        loop.run_forever()
    except KeyboardInterrupt:
        pass
    server.close()


if __name__ == "__main__":
    main()
