#!/usr/bin/env python3
"""Recovery figures of one image against its manifest (see make-recovery-image.py): how many deleted
originals come back byte-identical from retrievo-cli (normal and deep scan) and from tsk_recover, and how
many files retrievo-cli rates 99 or more whose bytes match no original (must be 0).

usage: recovery-figures.py IMAGE MANIFEST [CLI]   (CLI defaults to build/bin/retrievo-cli)
"""
import csv
import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def sha(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def hashes_in(folder):
    return {sha(os.path.join(d, n)) for d, _, names in os.walk(folder) for n in names}


def ours(cli, image, deep, out, originals):
    flags = ["--deep"] if deep else []
    listing = json.loads(subprocess.run([cli, "ls", image, "--deleted", "-r", "--format", "json", *flags],
                                        check=True, capture_output=True, text=True).stdout)
    wrote = subprocess.run([cli, "recover", image, "--all-deleted", "--to", out, *flags], capture_output=True,
                           text=True).stdout
    written = {}
    for line in wrote.splitlines():
        m = re.match(r"wrote (.*) \(\d+ bytes\)$", line)
        if m:
            # name(1).ext and the like belong to name.ext
            base = re.sub(r"\(\d+\)(\.[^./]*)?$", r"\1", m.group(1))
            written.setdefault(base, []).append(m.group(1))
    wrong = 0
    high = 0
    for row in listing:
        if row["type"] != "file" or row["quality"] < 99 or row["size"] == 0:
            continue
        high += 1
        relative = re.sub(r"^[A-Z]:\\", "", row["path"]).replace("\\", "/")
        candidates = written.get(os.path.join(out, relative), [])
        if not any(sha(c) in originals for c in candidates):
            wrong += 1
    return hashes_in(out), high, wrong, len(listing)


def main():
    image, manifest = sys.argv[1], sys.argv[2]
    cli = sys.argv[3] if len(sys.argv) > 3 else os.path.join(HERE, "..", "..", "build", "bin", "retrievo-cli")
    rows = list(csv.DictReader(open(manifest, encoding="utf-8"), delimiter="\t"))
    originals = {r["sha256"] for r in rows}
    wanted = {r["sha256"] for r in rows if r["state"] == "deleted" and int(r["size"]) > 0}
    print(f"{os.path.basename(image)}: {len(wanted)} non-empty deleted originals")
    for name, deep in (("retrievo-cli", False), ("retrievo-cli --deep", True)):
        with tempfile.TemporaryDirectory() as out:
            got, high, wrong, listed = ours(cli, image, deep, out, originals)
            print(f"  {name:20s} identical {len(wanted & got):5d}   listed deleted {listed:5d}   "
                  f"rated>=99 {high:5d}   of those wrong {wrong}")
    with tempfile.TemporaryDirectory() as out:
        subprocess.run(["tsk_recover", image, out], check=True, capture_output=True)
        print(f"  {'tsk_recover':20s} identical {len(wanted & hashes_in(out)):5d}")


if __name__ == "__main__":
    main()
