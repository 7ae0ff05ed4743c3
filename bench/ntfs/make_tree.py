#!/usr/bin/env python3
"""Writes a tar stream of a large, nested tree of small files to stdout (deterministic content).

Extracting it into an ntfs-3g mount is the quickest way to fill an NTFS volume with many files.
With --deleted MANIFEST it also writes a TSV (path, size, sha256) of the files the image maker
deletes afterwards; with --listing LISTING a TSV (path, size, sha256, deleted) of every file; with
--manifest-only no tar stream is written. --top sets the number of top folders (1,000 files each;
200 by default)."""
import argparse
import hashlib
import io
import random
import sys
import tarfile

SUB, FILES = 10, 100


def size_of(rng):
    kind = rng.random()
    if kind < 0.50:
        return rng.randint(20, 600)          # resident in the MFT record
    if kind < 0.95:
        return rng.randint(1024, 4096)
    return rng.randint(8192, 65536)


def is_deleted(f):
    """Every tenth file of a folder, the third of each ten."""
    return f % 10 == 2


def files(top):
    """Yields (folder, path or None, content); path None marks a folder's own entry."""
    rng = random.Random(20240611)
    block = bytes(rng.getrandbits(8) for _ in range(65536))
    for t in range(top):
        for s in range(SUB):
            folder = f"projects-{t:03d}/part-{s:02d}"
            yield folder, None, b""
            for f in range(FILES):
                size = size_of(rng)
                offset = rng.randrange(0, 65536 - size + 1)
                path = f"{folder}/document-{t:03d}-{s:02d}-{f:03d}.txt"
                yield folder, (path, is_deleted(f)), block[offset:offset + size]


def write_tar(out, top):
    with tarfile.open(fileobj=out, mode="w|") as tar:
        for folder, entry, content in files(top):
            if entry is None:
                info = tarfile.TarInfo(folder)
                info.type = tarfile.DIRTYPE
                info.mode = 0o755
                tar.addfile(info)
                continue
            info = tarfile.TarInfo(entry[0])
            info.size = len(content)
            info.mode = 0o644
            tar.addfile(info, io.BytesIO(content))


def write_manifest(path, top):
    with open(path, "w", encoding="utf-8") as out:
        out.write("path\tsize\tsha256\n")
        for _, entry, content in files(top):
            if entry is not None and entry[1]:
                out.write(f"{entry[0]}\t{len(content)}\t{hashlib.sha256(content).hexdigest()}\n")


def write_listing(path, top):
    with open(path, "w", encoding="utf-8") as out:
        out.write("path\tsize\tsha256\tdeleted\n")
        for _, entry, content in files(top):
            if entry is not None:
                deleted = "yes" if entry[1] else "no"
                out.write(f"{entry[0]}\t{len(content)}\t{hashlib.sha256(content).hexdigest()}\t{deleted}\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--deleted", metavar="MANIFEST")
    parser.add_argument("--listing", metavar="LISTING")
    parser.add_argument("--manifest-only", action="store_true")
    parser.add_argument("--top", type=int, default=200)
    args = parser.parse_args()
    if args.deleted:
        write_manifest(args.deleted, args.top)
    if args.listing:
        write_listing(args.listing, args.top)
    if not args.manifest_only:
        write_tar(sys.stdout.buffer, args.top)


if __name__ == "__main__":
    main()
