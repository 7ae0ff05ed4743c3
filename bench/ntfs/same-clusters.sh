#!/usr/bin/env bash
# Many deleted records on the same clusters: makes (or reuses) an NTFS image whose N deleted files
# (10,000 by default) all claim one cluster, each written at its own time, and measures the scan and
# deleted listing of retrievo-cli on it (wall time, CPU time, peak memory). The rule that a deleted
# stream loses the clusters a later one took must not grow with N squared. The image is made with
# mkntfs and ntfs-3g, then the freed records' run lists are pointed at one cluster (needs root for the
# FUSE mount).
#
# usage: same-clusters.sh [CLI] [N]   (CLI default: build/bin/retrievo-cli; cache $BENCH_CACHE or
#                                     /var/tmp/retrievo-bench)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-$here/../../build/bin/retrievo-cli}
count=${2:-10000}
cache=${BENCH_CACHE:-/var/tmp/retrievo-bench}
image=$cache/ntfs-same-clusters-$count.img
mkdir -p "$cache"

make_image() {
  local mnt tmp=$image.tmp
  mnt=$(mktemp -d)
  rm -f "$tmp"
  truncate -s 1G "$tmp"
  mkntfs -F -Q -q -L SAME "$tmp"
  ntfs-3g -o big_writes "$tmp" "$mnt"
  mkdir "$mnt/gone"
  python3 -c '
import sys
for i in range(int(sys.argv[2])):
    with open(f"{sys.argv[1]}/gone/file-{i:05d}.bin", "wb") as f:
        f.write(bytes([i % 251]) * 4096)
' "$mnt" "$count"
  rm -rf "$mnt/gone"
  umount "$mnt"
  rmdir "$mnt"
  python3 - "$tmp" <<'PY'
# Points the single run of every freed record's unnamed $DATA at the cluster of the first one, and
# gives each record its own modification time (100 ns apart, in record order).
import struct, sys

path = sys.argv[1]
with open(path, "r+b") as f:
    boot = f.read(512)
    sector = struct.unpack_from("<H", boot, 0x0B)[0]
    cluster = sector * boot[0x0D]
    mft = struct.unpack_from("<q", boot, 0x30)[0] * cluster
    per = struct.unpack_from("<b", boot, 0x40)[0]
    size = 1 << -per if per < 0 else per * cluster
    f.seek(0, 2)
    target = None
    stamp = 133_000_000_000_000_000
    # The MFT made by mkntfs and grown by ntfs-3g on an empty volume lies in one run.
    for index in range(24, (f.tell() - mft) // size):
        f.seek(mft + index * size)
        rec = bytearray(f.read(size))
        if rec[:4] != b"FILE":
            break
        usa, usn_count = struct.unpack_from("<HH", rec, 4)
        usn = rec[usa:usa + 2]
        for k in range(1, usn_count):
            rec[k * sector - 2:k * sector] = rec[usa + 2 * k:usa + 2 * k + 2]
        flags = struct.unpack_from("<H", rec, 0x16)[0]
        p = struct.unpack_from("<H", rec, 0x14)[0]
        patched = False
        while p + 8 <= size:
            kind, length = struct.unpack_from("<II", rec, p)
            if kind == 0xFFFFFFFF or length == 0:
                break
            if kind == 0x10 and not flags & 1:
                value = p + struct.unpack_from("<H", rec, p + 0x14)[0]
                struct.pack_into("<q", rec, value + 0x08, stamp + index)
            if kind == 0x80 and rec[p + 8] and rec[p + 9] == 0 and not flags & 1:
                runs = p + struct.unpack_from("<H", rec, p + 0x20)[0]
                header = rec[runs]
                lcn_bytes = header >> 4
                lcn = int.from_bytes(rec[runs + 2:runs + 2 + lcn_bytes], "little", signed=True)
                if target is None:
                    target = lcn
                rec[runs:p + length] = bytes([0x41, 1]) + struct.pack("<i", target) + bytes(p + length - runs - 6)
                patched = True
            p += length
        if patched:
            for k in range(1, usn_count):
                rec[usa + 2 * k:usa + 2 * k + 2] = rec[k * sector - 2:k * sector]
                rec[k * sector - 2:k * sector] = usn
            f.seek(mft + index * size)
            f.write(rec)
PY
  mv "$tmp" "$image"
}

[[ -f $image ]] || make_image
cat "$image" >/dev/null
log=$(mktemp)
/usr/bin/time -f '%e %U %S %M' -o "$log" "$cli" ls "$image" --deleted -r --format csv >/dev/null || true
read -r wall user sys rss <"$log"
rm -f "$log"
printf '%d deleted records on one cluster: %.2f s wall, %.2f s CPU, %.1f MiB peak\n' "$count" "$wall" \
  "$(echo "$user + $sys" | bc -l)" "$(echo "$rss / 1024" | bc -l)"
