#!/usr/bin/env python3
"""Fills the German translations of both programs (retrievo_de.ts, undelete_de.ts) from german.tsv
(English<TAB>German, \\n and \\r for line breaks). Run after lupdate; texts without a German line stay
unfinished and are reported."""
import html
import pathlib
import re
import sys

here = pathlib.Path(__file__).parent
table = {}


def unescape(text):
    return text.replace("\\r", "\r").replace("\\n", "\n")


conflicts = []
for line in (here / "german.tsv").read_text(encoding="utf-8").splitlines():
    english, german = (unescape(part) for part in line.split("\t"))
    # One English text has one German text in both programs.
    if table.get(english, german) != german:
        conflicts.append(english)
    table[english] = german
for english in conflicts:
    print("two German texts for:", repr(english), file=sys.stderr)
if conflicts:
    sys.exit(1)

missing = []


# Linguist writes a carriage return as a byte element, which is markup, not an entity.
CARRIAGE_RETURN = '<byte value="xd"/>'


def fill(match):
    source = html.unescape(match.group(1).replace(CARRIAGE_RETURN, "\r"))
    if source not in table:
        missing.append(source)
        return match.group(0)
    return f"<source>{match.group(1)}</source>\n        <translation>{html.escape(table[source], quote=False).replace(chr(13), CARRIAGE_RETURN)}</translation>"


for ts in sorted(here.glob("*_de.ts")):
    text = ts.read_text(encoding="utf-8")
    text = re.sub(r"<source>(.*?)</source>\s*<translation[^>]*>.*?</translation>", fill, text, flags=re.S)
    ts.write_text(text, encoding="utf-8")
for source in sorted(set(missing)):
    print("no German text for:", repr(source), file=sys.stderr)
sys.exit(1 if missing else 0)
