#!/usr/bin/env bash
# Makes the small base images of the volume fuzz targets (kept gzipped in fuzz/base): an NTFS volume of
# the smallest size mkntfs makes (1.1 MiB, 512-byte clusters), a 320 KiB FAT12 volume and a 1 MiB
# exFAT volume (512-byte clusters, written through exfat-fuse on a loop device), each with
# folders, small and non-resident files, a named stream, long names and deleted files and folders.
# Small bases keep one execution cheap: every input opens, lists and reads the whole volume.
# Needs root for the ntfs-3g and exfat-fuse mounts; made once, rerun only to change the bases.
#
# usage: fuzz/make-base-images.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'mountpoint -q "$work/m" && umount "$work/m"; rm -rf "$work"' EXIT
mkdir "$work/m"

# Deterministic bytes, so that rerunning makes the same files.
bytes() { head -c "$1" <(yes "$2" | tr -d '\n'); }

ntfs=$work/ntfs-small.img
truncate -s 1100K "$ntfs"
mkntfs -F -Q -q -c 512 -L FUZZ "$ntfs" 2>/dev/null
ntfs-3g "$ntfs" "$work/m"
mkdir -p "$work/m/docs/sub" "$work/m/olddir"
for i in 1 2 3 4 5 6; do bytes $((i * 300)) "small$i" >"$work/m/docs/small$i.txt"; done
for i in $(seq 1 40); do echo "$i" >"$work/m/docs/n$i.txt"; done
bytes 9000 big >"$work/m/docs/sub/big.bin"
bytes 5000 gone >"$work/m/gone.bin"
echo keep >"$work/m/keep.txt"
echo stream >"$work/m/keep.txt:alt"
echo old >"$work/m/olddir/f.txt"
rm -r "$work/m/gone.bin" "$work/m/docs/small3.txt" "$work/m/docs/sub/big.bin" "$work/m/olddir" "$work/m"/docs/n1*.txt
umount "$work/m"
gzip -9nc "$ntfs" >"$here/base/ntfs-small.img.gz"

fat=$work/fat-small.img
mkfs.fat -C -F 12 -n FUZZ "$fat" 320 >/dev/null
export MTOOLS_SKIP_CHECK=1
mmd -i "$fat" ::docs ::docs/sub ::olddir
for i in 1 2 3 4 5 6; do bytes $((i * 700)) "small$i" >"$work/s$i"; mcopy -i "$fat" "$work/s$i" "::docs/small file $i.txt"; done
bytes 9000 big >"$work/big"
mcopy -i "$fat" "$work/big" ::docs/sub/big.bin
mcopy -i "$fat" "$work/s2" ::olddir/f.txt
mcopy -i "$fat" "$work/s1" "::A rather long name.text"
mdel -i "$fat" "::docs/small file 3.txt" ::docs/sub/big.bin ::olddir/f.txt
mrd -i "$fat" ::olddir
gzip -9nc "$fat" >"$here/base/fat-small.img.gz"

exfat=$work/exfat-small.img
truncate -s 1M "$exfat"
loop=$(losetup -f --show "$exfat")
mkfs.exfat -c 512 -b 4096 -L FUZZ "$loop" >/dev/null
mount.exfat-fuse "$loop" "$work/m"
mkdir -p "$work/m/docs/sub" "$work/m/olddir"
for i in 1 2 3 4 5 6; do bytes $((i * 700)) "small$i" >"$work/m/docs/small file $i.txt"; done
bytes 9000 big >"$work/m/docs/sub/big.bin"
bytes 1400 old >"$work/m/olddir/f.txt"
bytes 700 long >"$work/m/A rather long name that takes two name entries.text"
rm -r "$work/m/docs/small file 3.txt" "$work/m/docs/sub/big.bin" "$work/m/olddir"
umount "$work/m"
losetup -d "$loop"
gzip -9nc "$exfat" >"$here/base/exfat-small.img.gz"
ls -l "$here/base"
