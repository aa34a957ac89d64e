#!/usr/bin/python3
"""Reads one e-mail message on standard input and prints what Python's e-mail parser
makes of it, as JSON: the decoded header fields, the MIME parts (media type, charset,
disposition, decoded file name, the decoded name parameter of the media type, decoded
content in Base64; a message that is not multipart is its own one part) and the parser's
defects.

The tests use it as an independent decoder of the messages our MIME builder writes.
"""

import base64
import email
import email.policy
import json
import sys


def part_record(part):
    payload = part.get_payload(decode=True) or b""
    content_type = part.get("Content-Type")
    params = getattr(content_type, "params", {}) if content_type is not None else {}
    return {
        "content_type": part.get_content_type(),
        "charset": part.get_content_charset() or "",
        "disposition": part.get_content_disposition() or "",
        "filename": part.get_filename() or "",
        "name": params.get("name", ""),
        "transfer_encoding": part.get("Content-Transfer-Encoding", ""),
        "content_base64": base64.b64encode(payload).decode("ascii"),
        "defects": [type(d).__name__ for d in part.defects],
    }


def main():
    message = email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.default)
    parts = list(message.iter_parts()) if message.is_multipart() else [message]
    defects = [type(d).__name__ for d in message.defects]
    for part in parts:
        if part is not message:
            defects += [type(d).__name__ for d in part.defects]
    json.dump({
        "headers": [[name, str(value)] for name, value in message.items()],
        "content_type": message.get_content_type(),
        "multipart": message.is_multipart(),
        "parts": [part_record(p) for p in parts],
        "defects": defects,
    }, sys.stdout)


if __name__ == "__main__":
    main()
