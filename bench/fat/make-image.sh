#!/usr/bin/env bash
# Makes (or reuses) the FAT32 benchmark image: 22,000 files in 22 folders, 10 % of them deleted.
# mtools is slow per call, so the tree is prepared on disk and copied in one go, and the deletions
# go in large batches. Also writes the manifest of the deleted originals (path, size, sha256) from
# the generator, and links both under the names bench/run expects. Prints the image path.
#
# usage: make-image.sh [CACHE]   (default $BENCH_CACHE or /var/tmp/retrievo-bench)
set -euo pipefail
CACHE=${1:-${BENCH_CACHE:-/var/tmp/retrievo-bench}}
IMG=$CACHE/fat32-22k.img
MANIFEST=$CACHE/fat32-22k.deleted.tsv
mkdir -p "$CACHE"
WORK=$(mktemp -d "$CACHE/work.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
export MTOOLS_SKIP_CHECK=1

# Writes the tree under $1 (or only hashes it when $1 is empty) and the deleted manifest to $2:
# every tenth file of every folder, those whose name ends in 0.
generate() {
  python3 - "$1" "$2" <<'PY'
import hashlib, os, random, sys
root, manifest = sys.argv[1], sys.argv[2]
random.seed(22000)
with open(manifest, "w", encoding="utf-8") as deleted:
    deleted.write("path\tsize\tsha256\n")
    for d in range(22):
        folder = f"folder{d:02d}"
        if root:
            os.makedirs(os.path.join(root, folder))
        for f in range(1000):
            size = random.randint(200, 12000)
            content = random.randbytes(size)
            name = f"{folder}/document {d:02d}-{f:04d}.txt"
            if root:
                with open(os.path.join(root, name), "wb") as out:
                    out.write(content)
            if f % 10 == 0:
                deleted.write(f"{name}\t{size}\t{hashlib.sha256(content).hexdigest()}\n")
PY
}

if [[ ! -s $IMG ]]; then
  generate "$WORK/tree" "$WORK/deleted.tsv"
  mkfs.fat -F 32 -s 8 -n BENCH -C "$IMG.tmp" $((512 * 1024)) >/dev/null
  mcopy -s -i "$IMG.tmp" "$WORK"/tree/* ::/
  tail -n +2 "$WORK/deleted.tsv" | cut -f1 | sed 's|^|::/|' | xargs -d '\n' -n 500 mdel -i "$IMG.tmp"
  mv "$WORK/deleted.tsv" "$MANIFEST"
  mv "$IMG.tmp" "$IMG"
elif [[ ! -f $MANIFEST ]]; then
  generate "" "$WORK/deleted.tsv"
  mv "$WORK/deleted.tsv" "$MANIFEST"
fi
ln -sfn "$(basename "$IMG")" "$CACHE/fat-bench.img"
ln -sfn "$(basename "$MANIFEST")" "$CACHE/fat-bench.deleted.tsv"
echo "$IMG"
