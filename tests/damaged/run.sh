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
  run "$i" "scan --deep" scan "$image" --deep
  run "$i" "ls --deep" ls "$image" --all -r --deep --format csv
  run "$i" recover recover "$image" --all-deleted --to "$work/to/dest"
  ((i % 2 != 0)) || run "$i" "recover --deep" recover "$image" --all-deleted --deep --to "$work/to/dest"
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

# Damaged image containers of one fixture: pieces missing or cut short, chunks and tables overwritten.
# Each is a clear error or a read with damage notes, never a crash, and the container stays unchanged.
if command -v ewfacquire >/dev/null && command -v qemu-img >/dev/null; then
  base=$(ls "$work"/originals/ntfs-basic.img "${originals[0]}" 2>/dev/null | head -1)
  box=$work/containers
  make_container() {
    rm -rf "$box" && mkdir -p "$box"
    case $1 in
      ewf) ewfacquire -u -q -t "$box/disk" -S 4MiB "$base" >/dev/null 2>&1 && echo "$box/disk.E01" ;;
      ewfz) ewfacquire -u -q -t "$box/disk" -c deflate:fast "$base" >/dev/null 2>&1 && echo "$box/disk.E01" ;;
      vhd) qemu-img convert -f raw -O vpc "$base" "$box/disk.vhd" && echo "$box/disk.vhd" ;;
      vhdx) qemu-img convert -f raw -O vhdx "$base" "$box/disk.vhdx" && echo "$box/disk.vhdx" ;;
      vmdk) qemu-img convert -f raw -O vmdk "$base" "$box/disk.vmdk" && echo "$box/disk.vmdk" ;;
      qcow2) qemu-img convert -f raw -O qcow2 "$base" "$box/disk.qcow2" && echo "$box/disk.qcow2" ;;
      split) split -b 5M -d -a 3 --numeric-suffixes=1 "$base" "$box/disk." && echo "$box/disk.001" ;;
    esac
  }
  # Overwrites COUNT bytes of FILE at OFFSET with a fixed pattern.
  overwrite() { yes 'damaged!' | head -c "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
  container_cases=(
    "ewf|rm $box/disk.E03" "ewf|rm $box/disk.E05" "ewf|truncate -s 2000000 $box/disk.E03"
    "ewf|overwrite $box/disk.E01 3000000 16" "ewf|overwrite $box/disk.E02 100 4096"
    "ewfz|overwrite $box/disk.E01 200000 64" "ewfz|truncate -s 300000 $box/disk.E01"
    "vhd|truncate -s 8M $box/disk.vhd" "vhd|overwrite $box/disk.vhd 1536 4096"
    "vhdx|truncate -s 5M $box/disk.vhdx" "vhdx|overwrite $box/disk.vhdx 196608 65536"
    "vmdk|truncate -s 1M $box/disk.vmdk" "vmdk|overwrite $box/disk.vmdk 512 8192"
    "qcow2|truncate -s 1M $box/disk.qcow2" "qcow2|overwrite $box/disk.qcow2 65536 8192"
    "split|rm $box/disk.002" "split|truncate -s 1000 $box/disk.002"
  )
  for case in "${container_cases[@]}"; do
    failed_before=$failures
    image=$(make_container "${case%%|*}") || { fail "$case" "the container could not be made"; continue; }
    eval "${case#*|}"
    before=$(cat "$box"/* | sha256sum)
    rm -rf "$work/to" && mkdir -p "$work/to/dest"
    run "$case" scan scan "$image"
    run "$case" ls ls "$image" --all -r --streams --format csv
    run "$case" recover recover "$image" --all-deleted --to "$work/to/dest"
    [[ $(cat "$box"/* | sha256sum) == "$before" ]] || fail "$case" "the container was changed"
    ((failures == failed_before)) || echo "  container case: $case" >&2
    i=$((i + 1))
  done
fi

rm -rf "$work"
echo "$i damaged images, $failures failures"
((failures == 0))
