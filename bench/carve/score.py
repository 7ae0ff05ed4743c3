#!/usr/bin/env python3
"""Scores a carver's output folder against the original files: byte-exact (the SHA-256 of an output
equals an original's), wrong (any other output) and missed (originals no output equals), per type."""
import argparse
import hashlib
import json
import os
import sys
from collections import defaultdict


def sha256(path):
    digest = hashlib.sha256()
    with open(path, 'rb') as f:
        for block in iter(lambda: f.read(1 << 20), b''):
            digest.update(block)
    return digest.hexdigest()


def files_below(folder, skip=()):
    for root, _, names in os.walk(folder):
        for name in names:
            if name not in skip:
                yield os.path.join(root, name)


def type_of(path):
    return os.path.splitext(path)[1].lower().lstrip('.') or '-'


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('originals', help='folder of the original files')
    parser.add_argument('output', help="the carver's output folder")
    parser.add_argument('--deleted', default='2', help='originals whose folder ends with this were deleted')
    args = parser.parse_args()
    originals = {}
    for path in files_below(args.originals):
        originals.setdefault(sha256(path), []).append(path)
    # The peers write logs and reports beside what they carved.
    found = set()
    wrong = defaultdict(int)
    for path in files_below(args.output, skip=('report.xml', 'audit.txt')):
        digest = sha256(path)
        if digest in originals:
            found.add(digest)
        else:
            wrong[type_of(path)] += 1
    exact = defaultdict(int)
    missed = defaultdict(list)
    deleted_exact = deleted_total = 0
    for digest, paths in originals.items():
        kind = type_of(paths[0])
        deleted = any(os.path.basename(os.path.dirname(p)).endswith(args.deleted) for p in paths)
        deleted_total += deleted
        if digest in found:
            exact[kind] += 1
            deleted_exact += deleted
        else:
            missed[kind].append(os.path.basename(paths[0]))
    print(json.dumps({'exact': sum(exact.values()), 'originals': len(originals), 'deleted_exact': deleted_exact,
                      'deleted': deleted_total, 'wrong': sum(wrong.values()), 'exact_by_type': exact,
                      'wrong_by_type': wrong, 'missed': missed}))


if __name__ == '__main__':
    sys.exit(main())
