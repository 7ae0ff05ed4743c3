#!/usr/bin/env python3
"""Fills a manual page's template from the program's own --help and --version, so that the page, the
help and the program cannot drift apart.

usage: man_page.py TEMPLATE OUTPUT PROGRAM

The template is roff with these fields:
  @VERSION@      the last word of `PROGRAM --version`
  @SYNOPSIS@     the usage lines of `PROGRAM --help` and of every command's help
  @DESCRIPTION@  the paragraphs of `PROGRAM --help`
  @OPTIONS@      the options of `PROGRAM --help`
  @COMMANDS@     per command of `PROGRAM --help` (its list of "  name  summary" lines): a subsection
                 with the paragraphs and options of `PROGRAM COMMAND --help`

Help texts are read by their layout: the first block starts with "usage: ", blocks are separated by
blank lines, an option block's items start with two blanks and '-' (the term ends at two blanks) and
go on in lines indented further, a command list has lines of two blanks, a name and its summary.
"""
import re
import subprocess
import sys


def run(program, *arguments):
    return subprocess.run([program, *arguments], check=True, capture_output=True, text=True).stdout


def blocks(text):
    found, current = [], []
    for line in text.splitlines():
        if line.strip():
            current.append(line.rstrip())
        elif current:
            found.append(current)
            current = []
    if current:
        found.append(current)
    return found


OPTION_ITEM = re.compile(r"^  (-\S.*?)(?: {2,}(.*))?$")
COMMAND_ITEM = re.compile(r"^  ([a-z]+) {2,}(\S.*)$")


def is_option_block(block):
    return OPTION_ITEM.match(block[0]) is not None


def is_command_block(block):
    return all(COMMAND_ITEM.match(line) for line in block)


def usage_lines(block, program):
    lines = []
    for number, line in enumerate(block):
        text = line.removeprefix("usage: ").strip() if number == 0 else line.strip()
        if number == 0 or text.startswith(program + " "):
            lines.append(text)
        else:
            lines[-1] += " " + text
    return lines


def option_items(block):
    items = []
    for line in block:
        match = OPTION_ITEM.match(line)
        if match:
            items.append([match.group(1), match.group(2) or ""])
        else:
            items[-1][1] += " " + line.strip()
    return items


def escape_word(word):
    # Options, values and numbers keep a real minus (they are typed); prose hyphens stay hyphens.
    if re.match(r"^[\[(`\"]*-", word) or re.search(r"\d", word):
        return word.replace("-", r"\-")
    return re.sub(r"(?<![A-Za-z])-|-(?![A-Za-z])", r"\\-", word)


def typed(text):
    """Something typed as it stands (an option, a program's name): every '-' a minus."""
    return text.replace("\\", r"\e").replace("-", r"\-")


def roff_text(text):
    # `quoted` commands are typed too; the rest is prose.
    pieces = re.split(r"(`[^`]+`)", text)
    text = "".join(
        rf"\fB{typed(piece[1:-1])}\fR" if piece.startswith("`") else
        "".join(escape_word(part) for part in re.split(r"(\s+)", piece.replace("\\", r"\e")))
        for piece in pieces)
    return r"\&" + text if text[:1] in (".", "'") else text


def roff_term(term):
    parts = []
    for word in term.split(" "):
        comma = "," if word.endswith(",") else ""
        word = word.removesuffix(",")
        font = "B" if word.startswith("-") else "I"
        parts.append(rf"\f{font}{typed(word)}\fR{comma}")
    return " ".join(parts)


def roff_synopsis(line, names):
    pieces = re.split(r"(\[|\]|\||\.\.\.|\s+)", line)
    out = []
    depth = 0  # an optional part is not broken across lines
    for piece in pieces:
        depth += {"[": 1, "]": -1}.get(piece, 0)
        if piece.isspace():
            out.append(r"\ " if depth > 0 else " ")
        elif not piece or piece in ("[", "]", "|", "..."):
            out.append(piece)
        elif piece.startswith("-") or piece in names or not re.search(r"[A-Z]", piece):
            out.append(rf"\fB{typed(piece)}\fR")
        else:
            out.append(rf"\fI{typed(piece)}\fR")
    return "".join(out)


def roff_options(items):
    return [line for term, text in items for line in (".TP", roff_term(term), roff_text(text))]


def roff_blocks(help_blocks, with_options):
    """Paragraphs and, with_options, option lists in the help's order; the exit-code table that ends
    every help has its own section in the page."""
    lines = []
    for block in help_blocks:
        if is_option_block(block):
            lines += roff_options(option_items(block)) if with_options else []
        elif not is_command_block(block) and not block[0].startswith("Exit codes:"):
            lines += [".PP", roff_text(" ".join(line.strip() for line in block))]
    return lines


def roff_synopsis_lines(lines, names):
    # Each usage line as a hanging paragraph: what wraps is indented below the program's name.
    out = [".nh", ".ad l", ".in +4n"]
    for line in lines:
        out += [".ti -4n", roff_synopsis(line, names), ".br"]
    return out + [".in", ".ad", ".hy"]


def main():
    template, output, program = sys.argv[1:4]
    name = program.rsplit("/", 1)[-1]
    version = run(program, "--version").split()[-1]
    top = blocks(run(program, "--help"))
    commands = [COMMAND_ITEM.match(line).group(1) for b in top if is_command_block(b) for line in b]
    names = {name, *commands}

    synopsis = usage_lines(top[0], name)
    sections = []
    for command in commands:
        help_blocks = blocks(run(program, command, "--help"))
        synopsis += usage_lines(help_blocks[0], name)
        sections.append(".SS " + typed(f"{name} {command}"))
        sections += roff_blocks(help_blocks[1:], with_options=True)

    fields = {
        "@VERSION@": [version],
        "@SYNOPSIS@": roff_synopsis_lines(synopsis, names),
        "@DESCRIPTION@": roff_blocks(top[1:], with_options=False),
        "@OPTIONS@": roff_options([item for b in top[1:] if is_option_block(b) for item in option_items(b)]),
        "@COMMANDS@": sections,
    }
    page = []
    with open(template, encoding="utf-8") as source:
        for line in source.read().splitlines():
            if line.strip() in fields and line.strip() != "@VERSION@":
                page += fields[line.strip()]
            else:
                page.append(line.replace("@VERSION@", version))
    with open(output, "w", encoding="utf-8") as target:
        target.write("\n".join(page) + "\n")


if __name__ == "__main__":
    main()
