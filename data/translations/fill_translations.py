#!/usr/bin/env python3
"""Fills the German translations of retrievo_de.ts from german.tsv (English<TAB>German, \\n and \\r for line
breaks). Run after lupdate; texts without a German line stay unfinished and are reported."""
import html
import pathlib
import re
import sys

here = pathlib.Path(__file__).parent
table = {}


def unescape(text):
    return text.replace("\\r", "\r").replace("\\n", "\n")


for line in (here / "german.tsv").read_text(encoding="utf-8").splitlines():
    english, german = line.split("\t")
    table[unescape(english)] = unescape(german)

ts = here / "retrievo_de.ts"
text = ts.read_text(encoding="utf-8")
missing = []


# Linguist writes a carriage return as a byte element, which is markup, not an entity.
CARRIAGE_RETURN = '<byte value="xd"/>'


def fill(match):
    source = html.unescape(match.group(1).replace(CARRIAGE_RETURN, "\r"))
    if source not in table:
        missing.append(source)
        return match.group(0)
    return f"<source>{match.group(1)}</source>\n        <translation>{html.escape(table[source], quote=False).replace(chr(13), CARRIAGE_RETURN)}</translation>"


text = re.sub(r"<source>(.*?)</source>\s*<translation[^>]*>.*?</translation>", fill, text, flags=re.S)
ts.write_text(text, encoding="utf-8")
for source in missing:
    print("no German text for:", repr(source), file=sys.stderr)
sys.exit(1 if missing else 0)
