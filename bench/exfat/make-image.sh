#!/usr/bin/env bash
# Makes (or reuses) the exFAT benchmark image: 3,000 files written through exfat-fuse in rounds on a
# 1 GiB volume with 4 KiB clusters, files and folders deleted in between, new files written after
# (tests/fixtures/make-exfat.py --fast), and the manifest of the deleted originals under the names
# bench/run expects. Needs root, a free loop device and /dev/fuse.
#
# usage: make-image.sh [CACHE]   (default $BENCH_CACHE or /var/tmp/retrievo-bench)
set -euo pipefail
CACHE=${1:-${BENCH_CACHE:-/var/tmp/retrievo-bench}}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$CACHE"
if [ ! -f "$CACHE/exfat-bench.img" ] || [ ! -f "$CACHE/exfat-bench.deleted.tsv" ]; then
  python3 "$here/../../tests/fixtures/make-exfat.py" "$CACHE/exfat-bench.img" 1024 4096 24 3000 --fast >&2
  awk -F'\t' 'NR == 1 || ($2 == "file" && $3 != "live")' "$CACHE/exfat-bench.manifest.tsv" |
    awk -F'\t' 'BEGIN { OFS = "\t" } NR > 1 { $3 = "deleted" } { print }' >"$CACHE/exfat-bench.deleted.tsv"
fi
echo "$CACHE/exfat-bench.img"
