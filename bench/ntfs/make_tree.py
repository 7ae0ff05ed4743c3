#!/usr/bin/env python3
"""Writes a tar stream of a large, nested tree of small files to stdout (deterministic content).

Extracting it into an ntfs-3g mount is the quickest way to fill an NTFS volume with many files."""
import io
import random
import sys
import tarfile

TOP, SUB, FILES = 200, 10, 100


def size_of(rng):
    kind = rng.random()
    if kind < 0.50:
        return rng.randint(20, 600)          # resident in the MFT record
    if kind < 0.95:
        return rng.randint(1024, 4096)
    return rng.randint(8192, 65536)


def main():
    rng = random.Random(20240611)
    block = bytes(rng.getrandbits(8) for _ in range(65536))
    with tarfile.open(fileobj=sys.stdout.buffer, mode="w|") as tar:
        for t in range(TOP):
            for s in range(SUB):
                folder = f"projects-{t:03d}/part-{s:02d}"
                info = tarfile.TarInfo(folder)
                info.type = tarfile.DIRTYPE
                info.mode = 0o755
                tar.addfile(info)
                for f in range(FILES):
                    size = size_of(rng)
                    info = tarfile.TarInfo(f"{folder}/document-{t:03d}-{s:02d}-{f:03d}.txt")
                    info.size = size
                    info.mode = 0o644
                    offset = rng.randrange(0, 65536 - size + 1)
                    tar.addfile(info, io.BytesIO(block[offset:offset + size]))


if __name__ == "__main__":
    main()
