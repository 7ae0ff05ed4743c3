#!/usr/bin/env bash
# The damaged-image set: COUNT damaged copies of the fixture images (made by damage_image from SEED),
# each scanned, listed and recovered from with retrievo-cli. Fails when a command crashes, hangs, reports
# a sanitizer finding, exits with a code it does not document, prints an error code without its text,
# changes the image, writes outside its destination or recovers a file larger than the volume.
#
# usage: run.sh CLI DAMAGE_IMAGE FIXTURE_DIR WORK_DIR [COUNT] [SEED]
set -uo pipefail

cli=$1 damage=$2 fixtures=$3 work=$4 count=${5:-140} seed=${6:-16}
limit=60  # seconds per command; a clean run takes well under one
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:exitcode=86
export UBSAN_OPTIONS=print_stacktrace=1:exitcode=87

rm -rf "$work" && mkdir -p "$work/originals"
for fixture in "$fixtures"/*.img.gz; do
  gzip -dc "$fixture" >"$work/originals/$(basename "$fixture" .gz)"
done
originals=("$work"/originals/*.img)
failures=0

fail() {
  echo "FAIL image $1: $2" >&2
  failures=$((failures + 1))
}

# Runs one command on the image; checks what every command must respect.
run() {
  local i=$1 what=$2
  shift 2
  timeout "$limit" "$cli" "$@" >"$work/out.txt" 2>"$work/err.txt"
  local code=$?
  case $code in
    0 | 2 | 3) ;;
    124) fail "$i" "$what hangs (over ${limit}s)" ;;
    *) fail "$i" "$what exits with $code: $(head -c 600 "$work/err.txt")" ;;
  esac
  if grep -qE 'runtime error|AddressSanitizer|LeakSanitizer' "$work/err.txt"; then
    fail "$i" "$what: sanitizer: $(grep -m1 -E 'runtime error|Sanitizer' "$work/err.txt")"
  fi
  if grep -qE 'Unknown error|error code [0-9]' "$work/out.txt" "$work/err.txt"; then
    fail "$i" "$what prints an error code without its text"
  fi
}

for ((i = 0; i < count; ++i)); do
  original=${originals[$((i % ${#originals[@]}))]}
  failed_before=$failures
  image="$work/damaged.img"
  said=$("$damage" "$original" "$image" "$((seed * 100000 + i))" "$((i / ${#originals[@]}))") || {
    fail "$i" "damage_image failed"
    continue
  }
  before=$(sha256sum <"$image")
  # The volume the boot sector describes: a truncated copy still has system streams that large.
  size=$(stat -c %s "$original")
  rm -rf "$work/to" && mkdir -p "$work/to/dest" && touch "$work/to/marker"
  run "$i" scan scan "$image"
  run "$i" ls ls "$image" --all -r --streams --format csv
  run "$i" recover recover "$image" --all-deleted --to "$work/to/dest"
  # Existing files too (hostile sizes of live entries), on every third image: it writes whole volumes.
  ((i % 3 != 0)) || run "$i" "recover --all" recover "$image" '\' --all --to "$work/to/dest"
  [[ $(sha256sum <"$image") == "$before" ]] || fail "$i" "the image was changed"
  outside=$(find "$work/to" -newer "$work/to/marker" -not -path "$work/to/dest" -not -path "$work/to/dest/*")
  [[ -z $outside ]] || fail "$i" "written outside the destination: $outside"
  large=$(find "$work/to/dest" -type f -size +"$size"c | head -1)
  [[ -z $large ]] || fail "$i" "recovered file larger than the volume ($size bytes): $large"
  ((failures == failed_before)) || echo "  image $i from $(basename "$original"): $said" >&2
  ((failures < 10)) || break
done

rm -rf "$work"
echo "$i damaged images, $failures failures"
((failures == 0))
