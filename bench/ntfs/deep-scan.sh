#!/usr/bin/env bash
# The NTFS deep scan on a quick-formatted volume: a volume filled with FILES files (10 % of them deleted)
# and a large deleted file, then `mkntfs -Q` over it, so that the new, empty file system is all the
# volume's own tables show. Counts how many of the files that were live before the format each tool
# brings back byte-identical at their old paths (retrievo-cli recover --deep; The Sleuth Kit's
# tsk_recover; ntfs-3g's ntfsundelete), how many entries of the new file system retrievo-cli lists twice,
# and the deep scan's rate and peak memory against `cat` of the same image (each run twice, the second
# counted, so that both read from the page cache alike).
#
# usage: deep-scan.sh [WORK] [FILES] [VOLUME_MIB]   (needs root for the ntfs-3g mount; defaults
#                                                   /var/tmp/retrievo-deep-scan, 4000, 1024)
# The image and everything written stay in WORK until it is removed: rm -rf WORK.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=${1:-/var/tmp/retrievo-deep-scan}
files=${2:-4000}
mib=${3:-1024}
cli=${RETRIEVO_CLI:-$root/build/bin/retrievo-cli}
top=$((files / 1000))
((top > 0)) || { echo "deep-scan.sh: FILES must be at least 1000" >&2; exit 1; }
[[ -x $cli ]] || { echo "deep-scan.sh: $cli is not built" >&2; exit 1; }
mkdir -p "$work"
image=$work/formatted.img
listing=$work/listing.tsv

make_image() {
  local mnt
  mnt=$(mktemp -d)
  rm -f "$image"
  truncate -s "${mib}M" "$image"
  mkntfs -F -Q -q -L BEFORE "$image"
  ntfs-3g -o big_writes "$image" "$mnt"
  python3 "$here/make_tree.py" --top "$top" --listing "$listing" | tar -x -C "$mnt"
  awk -F'\t' 'NR > 1 && $4 == "yes" { print $1 }' "$listing" | sed "s|^|$mnt/|" | xargs -d '\n' rm -f
  # Old data beyond the files, so that the volume is read, not holes: half the volume, deleted.
  head -c $((mib / 2))M /dev/urandom >"$mnt/filler.bin"
  rm "$mnt/filler.bin"
  umount "$mnt"
  rmdir "$mnt"
  mkntfs -F -Q -q -L AFTER "$image"
}

[[ -f $image && -f $listing ]] || make_image
bytes=$(stat -c %s "$image")

# Wall seconds, CPU seconds (user + system) and peak resident KiB of a command, its output thrown away:
# one run to warm the page cache, then the fastest of RUNS (default 5), so that a busy machine's pauses
# count as little as they can. CPU seconds do not count the waits at all.
measure() {
  local out=$work/time.txt best=
  /usr/bin/time -o "$out" "$@" >/dev/null 2>&1 || true
  for _ in $(seq 1 "${RUNS:-5}"); do
    /usr/bin/time -f '%e %U %S %M' -o "$out" "$@" >/dev/null 2>&1 || true
    read -r wall user sys rss <"$out"
    best=$(awk -v b="$best" -v w="$wall" -v c="$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')" -v r="$rss" \
      'BEGIN { split(b, f, " "); if (b == "" || w < f[1]) print w, c, r; else print b }')
  done
  echo "$best"
}
rate() { awk -v b="$bytes" -v s="$1" 'BEGIN { printf("%.0f", (s > 0) ? b / s / 1048576 : 0) }'; }

read -r cat_s cat_cpu cat_kib < <(measure cat "$image")
read -r scan_s scan_cpu scan_kib < <(measure "$cli" scan "$image")
read -r deep_s deep_cpu deep_kib < <(measure "$cli" scan "$image" --deep)

# Live before the format, byte-identical at the old path below a recovery folder.
score() { # DIR
  python3 - "$listing" "$1" <<'PY'
import hashlib, pathlib, sys
rows = [line.split("\t") for line in open(sys.argv[1], encoding="utf-8").read().splitlines()[1:]]
root = pathlib.Path(sys.argv[2])
def same(path, sha):
    file = root / path
    return file.is_file() and hashlib.sha256(file.read_bytes()).hexdigest() == sha
print(sum(1 for path, _, sha, deleted in rows if deleted == "no" and same(path, sha)))
PY
}
live=$(awk -F'\t' 'NR > 1 && $4 == "no"' "$listing" | wc -l)

rm -rf "$work/retrievo" "$work/tsk" "$work/ntfsundelete"
"$cli" recover "$image" --all-deleted --deep --to "$work/retrievo" >/dev/null 2>&1 || true
retrievo=$(score "$work/retrievo")
# Every entry of the deep listing, by full path: the new file system's must each come once.
twice=$("$cli" ls "$image" -r --all --deep --format csv 2>/dev/null | tail -n +2 | sort | uniq -d | wc -l)
tsk_recover "$image" "$work/tsk" >/dev/null 2>&1 || true
tsk=$(score "$work/tsk")
mkdir -p "$work/ntfsundelete"
ntfsundelete "$image" -u -m '*' -d "$work/ntfsundelete" >/dev/null 2>&1 || true
undelete=$(score "$work/ntfsundelete")
fls_old=$(fls -r -p "$image" 2>/dev/null | grep -c 'projects-' || true)

echo "image: $image ($bytes bytes, $files files, $live live before the format)"
echo "byte-identical at the old path, of $live: retrievo-cli --deep $retrievo; tsk_recover $tsk; ntfsundelete $undelete"
echo "old entries fls lists: $fls_old; entries retrievo-cli lists twice: $twice"
printf '%-26s %7s s wall %7s MiB/s %6s s CPU %8s KiB peak\n' "cat" "$cat_s" "$(rate "$cat_s")" "$cat_cpu" "$cat_kib" \
  "retrievo-cli scan" "$scan_s" "$(rate "$scan_s")" "$scan_cpu" "$scan_kib" \
  "retrievo-cli scan --deep" "$deep_s" "$(rate "$deep_s")" "$deep_cpu" "$deep_kib"
awk -v c="$cat_s" -v d="$deep_s" 'BEGIN { printf("deep scan rate / cat rate: %.2f\n", (d > 0) ? c / d : 0) }'
