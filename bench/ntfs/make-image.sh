#!/usr/bin/env bash
# Makes (or reuses) the NTFS benchmark image: about 200,000 files in nested folders, 10 % deleted,
# then space reused by new files; made once with mkntfs + ntfs-3g (a few minutes, needs root for
# the FUSE mount). Also writes the manifest of the deleted originals (path, size, sha256) from the
# generator, and links both under the names bench/run expects. Prints the image path.
# With FILES (a multiple of 1,000) it makes ntfs-<FILES/1000>k.img of that many files instead, for
# showing how scans grow with the volume; only the default image is linked for bench/run.
#
# usage: make-image.sh [CACHE] [FILES]   (default $BENCH_CACHE or /var/tmp/retrievo-bench; 200000)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${1:-${BENCH_CACHE:-/var/tmp/retrievo-bench}}
files=${2:-200000}
top=$((files / 1000))
((top > 0)) || { echo "make-image.sh: FILES must be at least 1000" >&2; exit 1; }
image=$cache/ntfs-${top}k.img
manifest=$cache/ntfs-${top}k.deleted.tsv
# 3 GiB per 200,000 files leaves room for the data and the reused space; the file stays sparse.
gib=$(((top * 3 + 199) / 200))
mkdir -p "$cache"

make_image() {
  local mnt tmp=$image.tmp
  mnt=$(mktemp -d)
  rm -f "$tmp"
  truncate -s "${gib}G" "$tmp"
  mkntfs -F -Q -q -L "BENCH${top}K" "$tmp"
  ntfs-3g -o big_writes "$tmp" "$mnt"
  python3 "$here/make_tree.py" --top "$top" --deleted "$manifest.tmp" | tar -x -C "$mnt"
  tail -n +2 "$manifest.tmp" | cut -f1 | sed "s|^|$mnt/|" | xargs -d '\n' rm -f
  mkdir "$mnt/later"
  for i in $(seq 1 200); do head -c 262144 /dev/urandom >"$mnt/later/new-$i.bin"; done
  umount "$mnt"
  rmdir "$mnt"
  mv "$manifest.tmp" "$manifest"
  mv "$tmp" "$image"
}

if [[ ! -f $image ]]; then
  echo "making $image (once; a few minutes per 200,000 files)" >&2
  make_image
elif [[ ! -f $manifest ]]; then
  python3 "$here/make_tree.py" --top "$top" --manifest-only --deleted "$manifest.tmp"
  mv "$manifest.tmp" "$manifest"
fi
if ((files == 200000)); then
  ln -sfn "$(basename "$image")" "$cache/ntfs-bench.img"
  ln -sfn "$(basename "$manifest")" "$cache/ntfs-bench.deleted.tsv"
fi
echo "$image"
