#!/usr/bin/env bash
# Carves the image of files in two pieces (make-fragmented.py) with retrievo-cli and PhotoRec, both over
# every sector, and prints per type the two-piece files, those each brought back byte-exact, and the
# wrong joins (ours with their highest quality); then each tool's time.
# Environment: BENCH_CACHE (default /var/tmp/retrievo-bench/carve).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cache=${BENCH_CACHE:-/var/tmp/retrievo-bench/carve}
cli=$root/build/bin/retrievo-cli
command -v photorec >/dev/null || { echo "bench/carve/run-fragmented.sh: photorec is missing (scripts/install-deps.sh)" >&2; exit 1; }
command -v cjpeg >/dev/null || { echo "bench/carve/run-fragmented.sh: cjpeg is missing (scripts/install-deps.sh)" >&2; exit 1; }
[ -x "$cli" ] || { echo "bench/carve/run-fragmented.sh: build retrievo-cli first" >&2; exit 1; }
read -r image _ manifest < <(python3 "$root/bench/carve/make-fragmented.py" "$cache/own")
out=$cache/out/two-pieces
rm -rf "$out" && mkdir -p "$out/photorec"
start=$(date +%s.%N)
"$cli" carve "$image" --whole --to "$out/retrievo" >/dev/null
ours=$(python3 -c "import time; print(round(time.time() - $start, 2))")
"$cli" ls "$image" --carve --whole -r --format csv > "$out/retrievo.csv"
start=$(date +%s.%N)
photorec /log /d "$out/photorec/recup" /cmd "$image" partition_i386,1,wholespace,search >/dev/null 2>&1 || true
theirs=$(python3 -c "import time; print(round(time.time() - $start, 2))")
python3 "$root/bench/carve/score-fragmented.py" "$manifest" "ours=$out/retrievo,$out/retrievo.csv" \
  "photorec=$out/photorec"
echo "time: retrievo ${ours}s, photorec ${theirs}s"
