#!/usr/bin/env bash
# Makes (or reuses) the NTFS benchmark image: about 200,000 files in nested folders, 10 % deleted,
# then space reused by new files; made once with mkntfs + ntfs-3g (a few minutes, needs root for
# the FUSE mount). Also writes the manifest of the deleted originals (path, size, sha256) from the
# generator, and links both under the names bench/run expects. Prints the image path.
#
# usage: make-image.sh [CACHE]   (default $BENCH_CACHE or /var/tmp/retrievo-bench)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${1:-${BENCH_CACHE:-/var/tmp/retrievo-bench}}
image=$cache/ntfs-200k.img
manifest=$cache/ntfs-200k.deleted.tsv
mkdir -p "$cache"

make_image() {
  local mnt tmp=$image.tmp
  mnt=$(mktemp -d)
  rm -f "$tmp"
  truncate -s 3G "$tmp"
  mkntfs -F -Q -q -L BENCH200K "$tmp"
  ntfs-3g -o big_writes "$tmp" "$mnt"
  python3 "$here/make_tree.py" --deleted "$manifest.tmp" | tar -x -C "$mnt"
  tail -n +2 "$manifest.tmp" | cut -f1 | sed "s|^|$mnt/|" | xargs -d '\n' rm -f
  mkdir "$mnt/later"
  for i in $(seq 1 200); do head -c 262144 /dev/urandom >"$mnt/later/new-$i.bin"; done
  umount "$mnt"
  rmdir "$mnt"
  mv "$manifest.tmp" "$manifest"
  mv "$tmp" "$image"
}

if [[ ! -f $image ]]; then
  echo "making $image (once; a few minutes)" >&2
  make_image
elif [[ ! -f $manifest ]]; then
  python3 "$here/make_tree.py" --manifest-only --deleted "$manifest.tmp"
  mv "$manifest.tmp" "$manifest"
fi
ln -sfn "$(basename "$image")" "$cache/ntfs-bench.img"
ln -sfn "$(basename "$manifest")" "$cache/ntfs-bench.deleted.tsv"
echo "$image"
