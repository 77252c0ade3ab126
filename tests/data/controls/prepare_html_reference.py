"""Reference for the markup preparation: CR LF to <p>, then the four link
rules, with Python's re. Reads one hex-encoded UTF-8 text a line on stdin and
writes the prepared text, hex-encoded, a line on stdout."""
import re
import sys

CANDIDATE = r" ([a-z0-9.-]+\.[a-z]{2,4}/[a-z0-9.-]+)"
RULES = [
    (CANDIDATE + r"\. ", r" <a=\1>\1</a>. "),
    (CANDIDATE + r"\.\Z", r" <a=\1>\1</a>."),
    (CANDIDATE + r" ", r" <a=\1>\1</a> "),
    (CANDIDATE + r"\Z", r" <a=\1>\1</a>"),
]

for line in sys.stdin:
    text = bytes.fromhex(line.strip()).decode("utf-8")
    text = text.replace("\r\n", "<p>")
    for expression, replacement in RULES:
        text = re.sub(expression, replacement, text)
    sys.stdout.write(text.encode("utf-8").hex() + "\n")
