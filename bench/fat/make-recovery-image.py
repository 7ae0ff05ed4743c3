#!/usr/bin/env python3
"""Makes a FAT32 image for measuring recovery: FILES files with long names in nested folders, 512-byte
clusters, some whole folders and then single files deleted until SHARE of the files are gone, and new
files written afterwards over part of the freed ground. With --fragmented the tree is written in rounds
that delete and write in turns, so that later files fill the holes of earlier ones and lie in pieces.

Writes IMAGE and IMAGE's manifest (IMAGE without .img, then .deleted.tsv): path, size, sha256, state
(deleted, live, new, or "deleted early" for the files that made holes for the next round: their data
was meant to be overwritten, so they are not counted as recoverable, but a file brought back with their
bytes is no wrong file) and kind of every file, the columns bench/run reads.

With --originals DIR every file written is kept there too, named by its sha256, so that a wrong
recovery can be compared with what it should have been cluster by cluster.

usage: make-recovery-image.py SEED IMAGE [--fragmented] [--files N] [--share 0.15] [--originals DIR]
"""
import argparse
import hashlib
import os
import random
import shutil
import subprocess
import tempfile

SECTOR = 512


def mtools(*args):
    subprocess.run(args, check=True, env=dict(os.environ, MTOOLS_SKIP_CHECK="1"), stdout=subprocess.DEVNULL)


def forget_next_free(image):
    # mtools follows the FSInfo next-free hint; cleared, it allocates first-fit from cluster 2 again,
    # so new data lands in the holes that deletions left.
    with open(image, "r+b") as f:
        f.seek(SECTOR + 492)
        f.write(b"\xff\xff\xff\xff")


class Tree:
    def __init__(self, rng, folders, originals):
        self.rng = rng
        self.originals = originals
        self.folders = folders
        self.files = {}  # path -> [size, sha256, state]

    def content(self):
        size = self.rng.choice([self.rng.randint(1, 600), self.rng.randint(600, 6000), self.rng.randint(6000, 40000)])
        return self.rng.randbytes(size)

    def name(self, index):
        words = ["report", "Notes", "invoice", "photo", "Draft", "summary", "data", "Letter", "budget", "plan"]
        return f"{self.rng.choice(words)} {index:05d} {self.rng.choice(words)}.{self.rng.choice(['txt', 'doc', 'bin', 'jpg'])}"

    def write(self, image, work, count, state, start):
        """Writes count new files, folder by folder, each folder's files in one mcopy call."""
        by_folder = {}
        for i in range(count):
            by_folder.setdefault(self.rng.choice(self.folders), []).append(start + i)
        for folder, indexes in by_folder.items():
            stage = os.path.join(work, "stage")
            shutil.rmtree(stage, ignore_errors=True)
            os.makedirs(stage)
            sources = []
            for i in indexes:
                name = self.name(i)
                data = self.content()
                with open(os.path.join(stage, name), "wb") as out:
                    out.write(data)
                sources.append(os.path.join(stage, name))
                digest = hashlib.sha256(data).hexdigest()
                self.files[f"{folder}/{name}"] = [len(data), digest, state]
                if self.originals:
                    with open(os.path.join(self.originals, digest), "wb") as out:
                        out.write(data)
            mtools("mcopy", "-i", image, *sources, f"::/{folder}/")

    def delete_files(self, image, paths):
        for start in range(0, len(paths), 200):
            mtools("mdel", "-i", image, *[f"::/{p}" for p in paths[start:start + 200]])
        for p in paths:
            self.files[p][2] = "deleted"

    def delete_folder(self, image, folder):
        mtools("mdeltree", "-i", image, f"::/{folder}")
        for p, row in self.files.items():
            if p.startswith(folder + "/") and row[2] != "deleted early":
                row[2] = "deleted"
        self.folders = [f for f in self.folders if f != folder and not f.startswith(folder + "/")]

    def live(self):
        return [p for p, row in self.files.items() if row[2] in ("live", "new")]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("seed", type=int)
    parser.add_argument("image")
    parser.add_argument("--fragmented", action="store_true")
    parser.add_argument("--files", type=int, default=5000)
    parser.add_argument("--share", type=float, default=0.15)
    parser.add_argument("--originals")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    folders = []
    for top in range(12):
        folders.append(f"Folder {top:02d}")
        for sub in range(rng.randint(0, 3)):
            folders.append(f"Folder {top:02d}/Sub folder {sub}")
    image = args.image
    mb = max(16, args.files * 16 // 1000 + 16)
    if os.path.exists(image):
        os.remove(image)
    subprocess.run(["mkfs.fat", "-F", "32", "-S", "512", "-s", "1", "-n", "RECOVERY", "-C", image, str(mb * 1024)],
                   check=True, stdout=subprocess.DEVNULL)
    if args.originals:
        os.makedirs(args.originals, exist_ok=True)
    tree = Tree(rng, folders, args.originals)
    with tempfile.TemporaryDirectory() as work:
        for folder in folders:
            mtools("mmd", "-i", image, f"::/{folder}")
        rounds = 6 if args.fragmented else 1
        written = 0
        for r in range(rounds):
            count = args.files // rounds if r < rounds - 1 else args.files - written
            forget_next_free(image)
            tree.write(image, work, count, "live", written)
            written += count
            if args.fragmented and r < rounds - 1:
                # Holes for the next round; these files are gone before the measured deletions.
                victims = rng.sample(tree.live(), len(tree.live()) // 4)
                tree.delete_files(image, victims)
                for p in victims:
                    tree.files[p][2] = "deleted early"
        target = int(args.files * args.share)
        for folder in rng.sample([f for f in folders if "/" in f], 2) + rng.sample([f for f in folders if "/" not in f], 1):
            if folder in tree.folders and sum(row[2] == "deleted" for row in tree.files.values()) < target // 2:
                tree.delete_folder(image, folder)
        gone = sum(row[2] == "deleted" for row in tree.files.values())
        tree.delete_files(image, rng.sample(tree.live(), max(0, target - gone)))
        forget_next_free(image)
        tree.write(image, work, args.files // 20, "new", args.files)
    manifest = (image[:-4] if image.endswith(".img") else image) + ".deleted.tsv"
    with open(manifest, "w", encoding="utf-8") as out:
        out.write("path\tsize\tsha256\tstate\tkind\n")
        for p, (size, sha, state) in sorted(tree.files.items()):
            out.write(f"{p}\t{size}\t{sha}\t{state}\tfile\n")
    print(image)


if __name__ == "__main__":
    main()
