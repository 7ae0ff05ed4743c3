#!/usr/bin/env python3
"""Scores carvers on an image of files in two pieces (make-fragmented.py's manifest): per type, the
two-piece files, those each carver brought back byte-exact, and its wrong joins: an output that starts
where a two-piece file starts but is not that file (with the highest quality ours gave one, from the
`retrievo-cli ls --carve --format csv` listing).

  score-fragmented.py MANIFEST ours=OUTPUT[,LISTING] photorec=OUTPUT ..."""
import csv
import hashlib
import json
import os
import re
import sys
from collections import defaultdict


def outputs(folder):
    """(sector offset or None, sha256) of every file below folder; offsets from the f<number> names."""
    for root, _, names in os.walk(folder):
        for name in names:
            match = re.match(r'f0*(\d+)', name)
            with open(os.path.join(root, name), 'rb') as f:
                digest = hashlib.sha256(f.read()).hexdigest()
            yield name, int(match.group(1)) if match else None, digest


def qualities(listing):
    if not listing or not os.path.exists(listing):
        return {}
    with open(listing, newline='') as f:
        return {row['name']: int(row['quality']) for row in csv.DictReader(f) if row.get('quality', '').isdigit()}


def main():
    manifest = json.load(open(sys.argv[1]))
    two = [e for e in manifest if len(e['pieces']) == 2]
    types = sorted({e['type'] for e in two})
    print(f"{'TYPE':6} {'FILES':>5}", end='')
    tools = []
    for argument in sys.argv[2:]:
        tool, paths = argument.split('=', 1)
        tools.append((tool, *(paths.split(',') + [None])[:2]))
        print(f" {tool + ' exact':>15} {tool + ' wrong':>15}", end='')
    print()
    rows = {t: [sum(e['type'] == t for e in two)] for t in types}
    for tool, folder, listing in tools:
        # PhotoRec names its files by sector, ours by byte offset.
        unit = 512 if tool == 'photorec' else 1
        quality = qualities(listing)
        found = defaultdict(list)
        for name, number, digest in outputs(folder):
            if number is not None:
                found[number * unit].append((name, digest))
        exact = defaultdict(int)
        wrong = defaultdict(int)
        worst = defaultdict(lambda: -1)
        for e in two:
            hits = found.get(e['pieces'][0][0], [])
            if any(d == e['sha256'] for _, d in hits):
                exact[e['type']] += 1
            for name, digest in hits:
                if digest != e['sha256']:
                    wrong[e['type']] += 1
                    worst[e['type']] = max(worst[e['type']], quality.get(name, -1))
        for t in types:
            q = f" (q{worst[t]})" if listing and wrong[t] else ''
            rows[t] += [exact[t], f"{wrong[t]}{q}"]
    for t in types:
        cells = rows[t]
        print(f"{t:6} {cells[0]:5}" + ''.join(f" {cells[i]:>15} {cells[i + 1]:>15}" for i in range(1, len(cells), 2)))


if __name__ == '__main__':
    sys.exit(main())
