#!/bin/bash
# NTFS benchmark: our open with undelete support plus a listing of every deleted file with its path,
# side by side with `fls -r -d -p` and `ntfsundelete -s -v -P` on the same large image. Prints wall time
# and peak memory of each and our ratios. The image (about 200,000 files in nested folders, 10 % deleted,
# then space reused by new files) is made once with mkntfs + ntfs-3g and cached outside the tree.
#
# usage: run-ntfs-bench.sh [BUILD-DIR]   (needs root for the FUSE mount while the image is made)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
bench=$build/bin/ntfs_bench
cache=${RETRIEVO_BENCH_DIR:-/var/tmp/retrievo-bench}
image=$cache/ntfs-200k.img
[[ -x $bench ]] || { echo "build ntfs_bench first: ninja -C $build ntfs_bench" >&2; exit 2; }
mkdir -p "$cache"

make_image() {
  local mnt tmp
  mnt=$(mktemp -d)
  tmp=$image.tmp
  rm -f "$tmp"
  truncate -s 3G "$tmp"
  mkntfs -F -Q -q -L BENCH200K "$tmp"
  ntfs-3g -o big_writes "$tmp" "$mnt"
  python3 "$here/make_tree.py" | tar -x -C "$mnt"
  # Delete every tenth file, then write new files that take part of the freed space.
  find "$mnt" -type f -name 'document-*' | sort | awk 'NR % 10 == 3' | xargs -d '\n' rm -f
  mkdir "$mnt/later"
  for i in $(seq 1 200); do head -c 262144 /dev/urandom >"$mnt/later/new-$i.bin"; done
  umount "$mnt"
  rmdir "$mnt"
  mv "$tmp" "$image"
}

[[ -f $image ]] || { echo "making $image (once; a few minutes)" >&2; make_image; }

# Warm the page cache so that every tool reads from memory.
cat "$image" >/dev/null

measure() {  # name, command...: prints "name seconds max-rss-kib"
  local name=$1 log
  shift
  log=$(mktemp)
  /usr/bin/time -v "$@" >/dev/null 2>"$log" || true
  local wall rss
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$log")
  rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$log")
  grep -E '^(open code|listed)' "$log" >&2 || true
  rm -f "$log"
  echo "$name $wall $rss"
}

ours=$(measure retrievo "$bench" "$image")
fls=$(measure fls fls -r -d -p "$image")
undel=$(measure ntfsundelete ntfsundelete -s -v -P "$image")

echo
printf '%-14s %10s %12s\n' tool "wall s" "max RSS MiB"
for row in "$ours" "$fls" "$undel"; do
  read -r name wall rss <<<"$row"
  printf '%-14s %10.2f %12.1f\n' "$name" "$wall" "$(echo "$rss / 1024" | bc -l)"
done
read -r _ ow orss <<<"$ours"
read -r _ fw frss <<<"$fls"
read -r _ uw urss <<<"$undel"
echo
printf 'time   ours / fls          = %.2f   (target <= 0.5)\n' "$(echo "$ow / $fw" | bc -l)"
printf 'time   ours / ntfsundelete = %.2f   (target <= 1.0)\n' "$(echo "$ow / $uw" | bc -l)"
printf 'memory ours / fls          = %.2f   (target <= 4)\n' "$(echo "$orss / $frss" | bc -l)"
printf 'memory ours / ntfsundelete = %.2f\n' "$(echo "$orss / $urss" | bc -l)"
