#!/usr/bin/env bash
# Installs the Debian package into a fresh Debian 12 (made once with debootstrap, copied clean for every
# run) and starts the programs there as a user of that system would: retrievo-cli scans, lists by file
# type and recovers a fixture image with a report, retrievo starts on the offscreen platform.
# usage (root, network access to a Debian mirror; the first run takes about ten minutes):
#   bash scripts/package-chroot-test.sh [BUILD_DIR]      BUILD_DIR defaults to build
set -euo pipefail

cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
cache=${RETRIEVO_CHROOT_CACHE:-/var/tmp/retrievo-chroot}
base=$cache/bookworm-base
run=$cache/run

[ "$(id -u)" -eq 0 ] || { echo "run as root (debootstrap and chroot)" >&2; exit 1; }
command -v debootstrap >/dev/null || apt-get install -y -qq --no-install-recommends debootstrap

(cd "$build" && cpack -G DEB -B "$cache/package" >/dev/null)
deb=$(ls "$cache"/package/retrievo_*.deb)

if [ ! -x "$base/bin/sh" ]; then
  rm -rf "$base"
  debootstrap --variant=minbase bookworm "$base" http://deb.debian.org/debian
fi
rm -rf "$run"
cp -a "$base" "$run"
mount -t proc proc "$run/proc"
trap 'umount "$run/proc"' EXIT

cp "$deb" "$run/tmp/"
gunzip -c tests/fixtures/images/ntfs-basic.img.gz >"$run/tmp/ntfs-basic.img"
chroot "$run" sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp/retrievo_*.deb >/dev/null'

chroot "$run" retrievo-cli scan /tmp/ntfs-basic.img
# The file-type catalogue is found under /usr/share/retrievo/.
chroot "$run" retrievo-cli ls /tmp/ntfs-basic.img -r --type video | grep -q 'video-b\.mpg' ||
  { echo "FAIL: ls --type" >&2; exit 1; }
chroot "$run" retrievo-cli recover /tmp/ntfs-basic.img --all-deleted --to /tmp/out --report /tmp/report.csv \
  --hash-source | tail -1
grep -q '^summary,source_unchanged,.*,yes' "$run/tmp/report.csv" || { echo "FAIL: the report" >&2; exit 1; }
if chroot "$run" sh -c 'command -v retrievo' >/dev/null; then
  # A desktop program runs until it is closed: still running after some seconds means it started.
  set +e
  chroot "$run" env QT_QPA_PLATFORM=offscreen timeout 10 retrievo --image /tmp/ntfs-basic.img
  status=$?
  set -e
  [ "$status" -eq 124 ] || { echo "FAIL: retrievo ended with $status" >&2; exit 1; }
fi
echo "$(basename "$deb") installs on a fresh Debian 12 and its programs run"
