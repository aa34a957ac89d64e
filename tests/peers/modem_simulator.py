#!/usr/bin/python3
"""A GSM modem on a pseudo-terminal, for tests.

It speaks the AT commands of 3GPP TS 27.005 text mode that the tool uses: ATE0/ATE1, AT,
AT+CMGF=1, AT+CSCS="GSM" and AT+CMGS="<number>" followed by the text and Ctrl-Z. Like a
real modem it starts with echo on.

The first line on standard output is the path of the terminal to open. Every command line
and every message that reaches it is appended to the --record file as one JSON object per
line:
  {"command": "AT+CMGF=1"}
  {"message": {"number": "123", "text": "<hex of the bytes>", "end": "ctrl-z"}}
("end" is "escape" for a text cancelled with ESC), and every chunk of bytes as it arrived,
in order, as {"received": "<hex>"}, so that tests see byte for byte what reached the
modem. The simulator ends when its standard input closes.

How it answers is set per run:
  --setup ok|error|silent       ATE0, AT+CMGF and AT+CSCS
  --line-check ok|error|silent  the bare "AT"
  --send ok|silent|no-confirm   AT+CMGS: prompt and confirmation; no prompt at all; the
                                prompt, then nothing after the text
  --refuse NUMBER               AT+CMGS to this number (repeatable; "*" for every number)
                                gets an unsolicited line, then "+CMS ERROR: 330"
  --confirm-delay SECONDS       the network's confirmation of a message (+CMGS and OK)
                                comes this long after the text's Ctrl-Z
  --chatter SECONDS             an unsolicited '+CMTI: "SM",n' line every SECONDS, all the
                                time, as a modem receiving messages prints them
"line-check garbage" answers the bare "AT" with control bytes, then ERROR.
"""

import argparse
import json
import os
import select
import sys
import time
import tty

CTRL_Z = 0x1A
ESC = 0x1B


class Modem:
    def __init__(self, fd, options, record):
        self.fd = fd
        self.options = options
        self.record = record
        self.echo = True
        self.line = bytearray()
        self.text = None  # bytes of a message being typed after the prompt
        self.number = None
        self.reference = 0
        self.pending = []  # (due time, bytes) written once due

    def write(self, data):
        os.write(self.fd, data)

    def write_later(self, delay, data):
        self.pending.append((time.monotonic() + delay, data))

    def flush_due(self):
        now = time.monotonic()
        due = [entry for entry in self.pending if entry[0] <= now]
        self.pending = [entry for entry in self.pending if entry[0] > now]
        for _, data in sorted(due, key=lambda entry: entry[0]):
            self.write(data)

    def next_due(self):
        return min((entry[0] for entry in self.pending), default=None)

    def note(self, event):
        self.record.write(json.dumps(event) + "\n")
        self.record.flush()

    def answer(self, behaviour):
        if behaviour == "ok":
            self.write(b"\r\nOK\r\n")
        elif behaviour == "error":
            self.write(b"\r\nERROR\r\n")
        elif behaviour == "garbage":
            self.write(b"\r\n\x01\x02\x1b[31mRUIDO\x07\x1b[0m\r\nERROR\r\n")

    def feed(self, data):
        self.note({"received": data.hex()})
        for byte in data:
            if self.text is not None:
                self.feed_text(byte)
            elif byte in (0x0D,):
                line = bytes(self.line).strip(b"\n ")
                self.line.clear()
                if self.echo:
                    self.write(line + b"\r")
                if line:
                    self.command(line)
            elif byte == 0x0A or byte == ESC:
                continue
            else:
                self.line.append(byte)

    def feed_text(self, byte):
        if byte in (CTRL_Z, ESC):
            end = "ctrl-z" if byte == CTRL_Z else "escape"
            self.note({"message": {"number": self.number, "text": bytes(self.text).hex(),
                                   "end": end}})
            self.text = None
            if end == "escape":
                self.write(b"\r\nOK\r\n")
            elif self.options.send != "no-confirm":
                self.reference += 1
                self.write_later(self.options.confirm_delay,
                                 b"\r\n+CMGS: %d\r\n\r\nOK\r\n" % self.reference)
        else:
            self.text.append(byte)

    def command(self, line):
        text = line.decode("latin-1")
        self.note({"command": text})
        upper = text.upper()
        if upper in ("ATE0", "ATE1"):
            if self.options.setup == "ok":
                self.echo = upper == "ATE1"
            self.answer(self.options.setup)
        elif upper in ("AT+CMGF=1", 'AT+CSCS="GSM"'):
            self.answer(self.options.setup)
        elif upper == "AT":
            self.answer(self.options.line_check)
        elif upper.startswith('AT+CMGS="') and upper.endswith('"'):
            number = text[len('AT+CMGS="'):-1]
            if "*" in self.options.refuse or number in self.options.refuse:
                self.write(b"\r\n+CREG: 1\r\n\r\n+CMS ERROR: 330\r\n")
            elif self.options.send != "silent":
                self.number = number
                self.text = bytearray()
                self.write(b"\r\n> ")
        else:
            self.write(b"\r\nERROR\r\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--record", required=True)
    parser.add_argument("--setup", choices=["ok", "error", "silent"], default="ok")
    parser.add_argument("--line-check", choices=["ok", "error", "silent", "garbage"],
                        default="ok")
    parser.add_argument("--send", choices=["ok", "silent", "no-confirm"], default="ok")
    parser.add_argument("--refuse", action="append", default=[])
    parser.add_argument("--confirm-delay", type=float, default=0.0)
    parser.add_argument("--chatter", type=float, default=0.0)
    options = parser.parse_args()

    master, slave = os.openpty()
    # Raw until the tool sets the port up itself: no echo of our answers back to us.
    tty.setraw(slave)
    # The slave stays open here too, so the terminal lives on while the tool opens and
    # closes it.
    print(os.ttyname(slave), flush=True)

    with open(options.record, "a", encoding="utf-8") as record:
        modem = Modem(master, options, record)
        next_chatter = time.monotonic() + options.chatter if options.chatter > 0 else None
        chatter_count = 0
        while True:
            wake = [due for due in (modem.next_due(), next_chatter) if due is not None]
            timeout = max(0.0, min(wake) - time.monotonic()) if wake else None
            ready, _, _ = select.select([master, sys.stdin], [], [], timeout)
            modem.flush_due()
            if next_chatter is not None and time.monotonic() >= next_chatter:
                chatter_count += 1
                modem.write(b'\r\n+CMTI: "SM",%d\r\n' % chatter_count)
                next_chatter += options.chatter
            if sys.stdin in ready and not sys.stdin.buffer.read1(4096):
                break
            if master in ready:
                try:
                    data = os.read(master, 4096)
                except OSError:
                    continue
                modem.feed(data)


if __name__ == "__main__":
    main()
