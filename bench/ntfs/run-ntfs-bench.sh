#!/bin/bash
# NTFS benchmark: our open with undelete support plus a listing of every deleted file with its path,
# side by side with `fls -r -d -p` and `ntfsundelete -s -v -P` on the same large image. Prints wall time
# and peak memory of each and our ratios. The image (about 200,000 files in nested folders, 10 % deleted,
# then space reused by new files) comes from make-image.sh, which makes it once and caches it outside
# the tree.
#
# usage: run-ntfs-bench.sh [BUILD-DIR]   (needs root for the FUSE mount while the image is made)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
bench=$build/bin/ntfs_bench
[[ -x $bench ]] || { echo "build ntfs_bench first: ninja -C $build ntfs_bench" >&2; exit 2; }
image=$("$here/make-image.sh")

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
