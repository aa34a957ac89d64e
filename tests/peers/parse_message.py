#!/usr/bin/python3
"""Reads one e-mail message on standard input and prints what Python's e-mail parser
makes of it, as JSON: the decoded header fields, the MIME parts (media type, charset,
disposition, decoded file name, decoded content in Base64) and the parser's defects.

The tests use it as an independent decoder of the messages our MIME builder writes.
"""

import base64
import email
import email.policy
import json
import sys


def part_record(part):
    payload = part.get_payload(decode=True) or b""
    return {
        "content_type": part.get_content_type(),
        "charset": part.get_content_charset() or "",
        "disposition": part.get_content_disposition() or "",
        "filename": part.get_filename() or "",
        "transfer_encoding": part.get("Content-Transfer-Encoding", ""),
        "content_base64": base64.b64encode(payload).decode("ascii"),
        "defects": [type(d).__name__ for d in part.defects],
    }


def main():
    message = email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.default)
    parts = list(message.iter_parts()) if message.is_multipart() else []
    defects = [type(d).__name__ for d in message.defects]
    for part in parts:
        defects += [type(d).__name__ for d in part.defects]
    json.dump({
        "headers": [[name, str(value)] for name, value in message.items()],
        "content_type": message.get_content_type(),
        "parts": [part_record(p) for p in parts],
        "defects": defects,
    }, sys.stdout)


if __name__ == "__main__":
    main()
