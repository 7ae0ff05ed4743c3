#!/usr/bin/env bash
# clang-tidy with the project's .clang-tidy over every source of the tree that a build compiles, as
# that build compiles it (its compile_commands.json; files it generates are not ours). Any finding fails.
# Usage: scripts/clang-tidy.sh [BUILD_DIR]   (default build, the release preset's folder, built first:
# the GUI tests include the sources the build generates)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
jobs=${JOBS:-$(nproc)}

python3 - "$build/compile_commands.json" "$PWD" "$build" <<'EOF' |
import json, os, sys
database, tree, build = sys.argv[1:]
files = {os.path.realpath(entry["file"]) for entry in json.load(open(database))}
for name in sorted(files):
    if name.startswith(tree + os.sep) and not name.startswith(build + os.sep):
        sys.stdout.write(name + "\0")
EOF
  xargs -0 -r -n 1 -P "$jobs" bash -c \
    'out=$(clang-tidy -p "$0" --quiet --warnings-as-errors="*" "$1" 2>&1) || { printf "%s\n" "$out"; exit 1; }' "$build"
