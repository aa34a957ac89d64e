#!/usr/bin/python3
"""A small FTP server for the tests, on 127.0.0.1, built on pyftpdlib.

It prints the port it listens on as the first line of its standard output and ends when
its standard input closes or it gets SIGTERM. One user logs in: --user (default "tavrin")
with --password, whose home is --root ("/" of the session is that folder).

With --events FILE every connection, login and command is appended to FILE as one line:
"connect", "login <user>", "<COMMAND> <argument>" (PASS shown as "PASS ******"),
"disconnect". Tests read it to see what the client sent and how many connections it made.

--read-only lets the user list and read but refuses every change (STOR, MKD, DELE, RNFR)
with "550 Not enough privileges.". --silent accepts connections and never says a word.
--stall-uploads accepts STOR and then never reads the data nor replies.
--refuse-renames lets the user do everything but rename: RNFR gets
"550 Not enough privileges.".

Run it with the system Python (/usr/bin/python3), which sees Debian's python3-pyftpdlib.
"""

import argparse
import logging
import os
import socket
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", required=True, help="the user's home folder")
    parser.add_argument("--port", type=int, default=0, help="0: any free port")
    parser.add_argument("--user", default="tavrin")
    parser.add_argument("--password", default="270k48")
    parser.add_argument("--events", help="append connections, logins and commands here")
    parser.add_argument("--read-only", action="store_true", help="refuse every change")
    parser.add_argument("--silent", action="store_true",
                        help="accept connections and never answer")
    parser.add_argument("--refuse-renames", action="store_true", help="refuse RNFR")
    parser.add_argument("--stall-uploads", action="store_true",
                        help="accept STOR, then never read the data")
    return parser.parse_args()


class EventLog:
    """Appends one line per event, flushed at once so that tests see it while we run."""

    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()

    def write(self, line):
        if not self.path:
            return
        with self.lock, open(self.path, "a", encoding="utf-8") as out:
            out.write(line + "\n")


def make_handler(events):
    class Handler(FTPHandler):
        def on_connect(self):
            events.write("connect")

        def on_login(self, username):
            events.write("login " + username)

        def on_disconnect(self):
            events.write("disconnect")

        def pre_process_command(self, line, cmd, arg):
            shown = "PASS ******" if cmd == "PASS" else line
            events.write(shown)
            return super().pre_process_command(line, cmd, arg)

    return Handler


class StalledDTPHandler(DTPHandler):
    """A data connection that never takes a byte: the sender's buffers fill and stay full."""

    def readable(self):
        return False


def serve_silently(port):
    """Accepts connections and keeps them open without sending anything."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)
    held = []

    def accept_forever():
        while True:
            connection, _ = listener.accept()
            held.append(connection)

    threading.Thread(target=accept_forever, daemon=True).start()
    sys.stdin.buffer.read()


def main():
    options = parse_arguments()
    if options.silent:
        serve_silently(options.port)
        return

    logging.basicConfig(level=logging.CRITICAL)
    os.makedirs(options.root, exist_ok=True)
    authorizer = DummyAuthorizer()
    permissions = "elr" if options.read_only else "elradfmwMT"
    if options.refuse_renames:
        permissions = permissions.replace("f", "")
    authorizer.add_user(options.user, options.password, options.root, perm=permissions)

    handler = make_handler(EventLog(options.events))
    handler.authorizer = authorizer
    handler.banner = "test server ready"
    handler.auth_failed_timeout = 0.1
    if options.stall_uploads:
        handler.dtp_handler = StalledDTPHandler
    handler.permit_foreign_addresses = False

    server = FTPServer(("127.0.0.1", options.port), handler)
    print(server.socket.getsockname()[1], flush=True)

    def wait_for_stdin_end():
        sys.stdin.buffer.read()
        os._exit(0)

    threading.Thread(target=wait_for_stdin_end, daemon=True).start()
    try:
        server.serve_forever(handle_exit=True)
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
