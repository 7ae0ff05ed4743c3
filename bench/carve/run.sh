#!/usr/bin/env bash
# Carves the same images with retrievo-cli (--whole), PhotoRec and foremost in one run and prints, per
# image and tool, the files that came out byte-exact (all, and of the deleted ones), the wrong outputs,
# the missed originals by type, wall time and peak memory; and cat's rate on each image beside ours.
#
#   bench/carve/run.sh [IMAGE ORIGINALS whole|free]...
#   bench/carve/run.sh --rate
#
# Without arguments: Debian's forensics-samples vfat, ntfs and exfat images (unpacked into the cache)
# against /usr/share/forensics-samples/original-files (deleted: the folders ending in 2), carved whole;
# then the images of make-images.py: a FAT32 volume formatted again (whole), FAT32 and NTFS volumes
# whose deleted files lie in their free space, and larger ones with lossless audio and XCF pictures
# where two of every three files were deleted (free: ours and PhotoRec read only the free clusters,
# foremost, which cannot, reads everything).
# With --rate: the reading rate alone, on two 2 GiB images made once in the cache: random bytes, and
# the first 2 GiB of a tar of /usr/share and /usr/lib (archive-dense: tens of thousands of gzip streams,
# jar and zip archives, scripts, executables, all validated to their end). With the page cache warm,
# cat and `ls --carve --whole` (listing, no writing) take turns three times; the best time of each gives
# the ratio of our rate to cat's, beside CPU seconds and our peak memory.
# Environment: BENCH_CACHE (default /var/tmp/retrievo-bench/carve), BENCH_CLI (default the build's
# retrievo-cli).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cache=${BENCH_CACHE:-/var/tmp/retrievo-bench/carve}
cli=${BENCH_CLI:-$root/build/bin/retrievo-cli}
score=$root/bench/carve/score.py
samples=/usr/share/forensics-samples
mkdir -p "$cache"

[ -x "$cli" ] || { echo "bench/carve/run.sh: build retrievo-cli first" >&2; exit 1; }

# Prints "seconds cpu-seconds peak-KiB" of the fastest of three runs of a command.
best_of_three() {
  for _ in 1 2 3; do
    /usr/bin/time -f "%e %U %S %M" -o "$cache/time.txt" "$@" >/dev/null 2>&1 || true
    cat "$cache/time.txt"
  done | sort -n | head -1 | awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }'
}

if [ "${1:-}" = --rate ]; then
  rate=$cache/rate
  mkdir -p "$rate"
  [ -f "$rate/random.img" ] || head -c 2G /dev/urandom > "$rate/random.img"
  # --sort=name: the same files in the same order on every run of one machine.
  [ -f "$rate/archive-dense.img" ] ||
    { tar -C / --sort=name -cf - usr/share usr/lib 2>/dev/null || true; } | head -c 2G > "$rate/archive-dense.img"
  printf "%-18s %9s %9s %7s %8s %8s %9s\n" IMAGE "CAT s" "OURS s" RATIO "CAT cpu" "OUR cpu" "OUR PEAK"
  for image in "$rate/random.img" "$rate/archive-dense.img"; do
    cat "$image" > /dev/null
    read -r cat_s cat_cpu _ < <(best_of_three cat "$image")
    read -r our_s our_cpu our_kib < <(best_of_three "$cli" ls "$image" --carve --whole -r)
    python3 -c "import sys; n, c, o, cc, oc, k = sys.argv[1:]; print(f'{n:18} {float(c):9.2f} {float(o):9.2f}' \
f' {float(c) / max(float(o), 0.01):6.2f}x {cc:>8} {oc:>8} {int(k) / 1024:6.1f}MiB')" \
      "$(basename "$image")" "$cat_s" "$our_s" "$cat_cpu" "$our_cpu" "$our_kib"
  done
  rm -f "$cache/time.txt"
  exit 0
fi

for tool in photorec foremost; do
  command -v $tool >/dev/null || { echo "bench/carve/run.sh: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

pairs=("$@")
if [ ${#pairs[@]} -eq 0 ]; then
  for fs in vfat ntfs exfat; do
    [ -f "$cache/fs.$fs" ] || xz -dkc "$samples/fs.$fs.xz" > "$cache/fs.$fs"
    pairs+=("$cache/fs.$fs" "$samples/original-files" whole)
  done
  while read -r image originals; do
    mode=free
    case "$image" in *reformatted*) mode=whole ;; esac
    pairs+=("$image" "$originals" $mode)
  done < <(python3 "$root/bench/carve/make-images.py" "$cache/own")
fi

# Runs a command with GNU time: prints "seconds peak-KiB".
measure() {
  /usr/bin/time -f "%e %M" -o "$cache/time.txt" "$@" >/dev/null 2>&1 || true
  cat "$cache/time.txt"
}

row() {
  local image=$1 tool=$2 originals=$3 out=$4 timing=$5
  python3 - "$image" "$tool" "$timing" "$(python3 "$score" "$originals" "$out")" <<'PY'
import json, sys
image, tool, timing, score = sys.argv[1], sys.argv[2], sys.argv[3].split(), json.loads(sys.argv[4])
missed = ' '.join(f"{k}:{len(v)}" for k, v in sorted(score['missed'].items())) or '-'
wrong = ' '.join(f"{k}:{v}" for k, v in sorted(score['wrong_by_type'].items())) or '-'
print(f"{image:10} {tool:9} {score['exact']:3}/{score['originals']:<3} {score['deleted_exact']:3}/{score['deleted']:<3}"
      f" {score['wrong']:5}  {float(timing[0]):6.2f}s {int(timing[1]) / 1024:7.1f}MiB  wrong {wrong}; missed {missed}")
PY
}

printf "%-10s %-9s %-7s %-7s %5s  %7s %10s\n" IMAGE TOOL EXACT DELETED WRONG TIME PEAK
set -- "${pairs[@]}"
while [ $# -ge 3 ]; do
  image=$1 originals=$2 mode=$3
  shift 3
  ours=(--whole) space=wholespace
  [ "$mode" = free ] && ours=() space=freespace
  name=$(basename "$image")
  out=$cache/out/$name
  rm -rf "$out" && mkdir -p "$out/photorec"
  row "$name" retrievo "$originals" "$out/retrievo" \
    "$(measure "$cli" carve "$image" "${ours[@]}" --to "$out/retrievo")"
  row "$name" photorec "$originals" "$out/photorec" \
    "$(measure photorec /log /d "$out/photorec/recup" /cmd "$image" partition_i386,1,$space,search)"
  row "$name" foremost "$originals" "$out/foremost" \
    "$(measure foremost -Q -t all -i "$image" -o "$out/foremost")"
  # Reading speed: ours against cat of the same image (page cache warm for both), in MB/s.
  cat_time=$(measure sh -c "cat '$image' > /dev/null")
  size=$(stat -c %s "$image")
  echo "$name: cat $(python3 -c "print(round($size / 1e6 / max(${cat_time%% *}, 0.01)))") MB/s"
done
rm -f "$cache/time.txt"
