#!/usr/bin/env bash
# Makes (or reuses) the FAT32 benchmark image: 22,000 files in 22 folders, 10 % of them deleted.
# mtools is slow per call, so the tree is prepared on disk and copied in one go, and the deletions
# go in large batches. Prints the image path.
set -euo pipefail
CACHE=${RETRIEVO_BENCH_CACHE:-/var/tmp/retrievo-bench}
IMG=$CACHE/fat32-22k.img
if [[ -s $IMG ]]; then
  echo "$IMG"
  exit 0
fi
mkdir -p "$CACHE"
WORK=$(mktemp -d "$CACHE/work.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
export MTOOLS_SKIP_CHECK=1

python3 - "$WORK/tree" <<'PY'
import os, random, sys
random.seed(22000)
root = sys.argv[1]
for d in range(22):
    folder = os.path.join(root, f"folder{d:02d}")
    os.makedirs(folder)
    for f in range(1000):
        size = random.randint(200, 12000)
        with open(os.path.join(folder, f"document {d:02d}-{f:04d}.txt"), "wb") as out:
            out.write(random.randbytes(size))
PY
mkfs.fat -F 32 -s 8 -n BENCH -C "$IMG.tmp" $((512 * 1024)) >/dev/null
mcopy -s -i "$IMG.tmp" "$WORK"/tree/* ::/
# Every tenth file of every folder.
( cd "$WORK/tree" && find . -type f -name '*0.txt' | sed 's|^\./|::/|' ) | xargs -d '\n' -n 500 mdel -i "$IMG.tmp"
mv "$IMG.tmp" "$IMG"
echo "$IMG"
