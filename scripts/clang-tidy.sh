#!/usr/bin/env bash
# clang-tidy with the project's .clang-tidy over every source of the tree that a build compiles, as
# that build compiles it (its compile_commands.json; files it generates are not ours). Any finding fails.
#
# The static analyzer (clang-analyzer-*) takes about four fifths of a full run (some 80 minutes of CPU).
# With --analyzer-on REGEX, every source still gets every other check, but the analyzer runs only on the
# sources whose path in the tree matches the extended regular expression (CI: the engine's parsers).
# With --changed-since REF, every source still gets every other check, but the analyzer runs only on the
# sources whose own text or included headers (ninja's dependency log) changed since the merge base of
# REF and HEAD, committed or not; without a merge base other than HEAD (on REF's branch itself), or when
# the build has no dependency log, the analyzer runs on everything.
#
# Usage: scripts/clang-tidy.sh [--analyzer-on REGEX | --changed-since REF] [BUILD_DIR]
#   BUILD_DIR: default build, the release preset's folder, built first (the GUI tests include the
#   sources the build generates, and the dependency log comes from the build). JOBS: parallel runs.
set -euo pipefail
cd "$(dirname "$0")/.."
since=""
analyzed_paths=""
case "${1:-}" in
  --changed-since)
    since=$2
    shift 2
    ;;
  --analyzer-on)
    analyzed_paths=$2
    shift 2
    ;;
esac
build=$(realpath "${1:-build}")
jobs=${JOBS:-$(nproc)}
list=$(mktemp -d)
trap 'rm -rf "$list"' EXIT

# The project's own sources of the build, one per line.
python3 - "$build/compile_commands.json" "$PWD" "$build" >"$list/all" <<'EOF'
import json, os, sys
database, tree, build = sys.argv[1:]
files = {os.path.realpath(entry["file"]) for entry in json.load(open(database))}
# The boundary test's source must not compile: it proves the programs cannot reach engine headers.
boundary = os.path.join(tree, "tests", "boundary") + os.sep
for name in sorted(files):
    if name.startswith(tree + os.sep) and not name.startswith(build + os.sep) and not name.startswith(boundary):
        print(name)
EOF

# The sources that get the analyzer: all, those the pattern names, or those a change since the merge base
# reaches.
cp "$list/all" "$list/analyzed"
if [ -n "$analyzed_paths" ]; then
  sed "s|^$PWD/||" "$list/all" | grep -E "$analyzed_paths" | sed "s|^|$PWD/|" >"$list/analyzed" || true
  echo "clang-tidy: the analyzer on $(wc -l <"$list/analyzed") of $(wc -l <"$list/all") sources ($analyzed_paths)" >&2
fi
base=""
if [ -n "$since" ]; then
  base=$(git merge-base "$since" HEAD 2>/dev/null || true)
fi
# On the compared branch itself nothing is new: everything is analysed.
if [ -n "$base" ] && [ "$base" != "$(git rev-parse HEAD)" ] && [ -f "$build/.ninja_deps" ]; then
  git diff --name-only "$base" -- . | sed "s|^|$PWD/|" >"$list/changed"
  git ls-files --others --exclude-standard | sed "s|^|$PWD/|" >>"$list/changed"
  ninja -C "$build" -t deps | python3 -c '
import os, sys
changed = {os.path.realpath(line.strip()) for line in open(sys.argv[1]) if line.strip()}
sources = {line.strip() for line in open(sys.argv[2]) if line.strip()}
build = sys.argv[3]
hit, seen, inputs = set(), set(), []
def finish():
    # An object file: its first input is its source, the rest the headers it included.
    resolved = [os.path.realpath(os.path.join(build, name)) for name in inputs]
    if resolved:
        seen.add(resolved[0])
    if resolved and resolved[0] in sources and any(name in changed for name in resolved):
        hit.add(resolved[0])
for line in sys.stdin:
    if line.startswith(" ") or line.startswith("\t"):
        inputs.append(line.strip())
    else:
        finish()
        inputs = []
finish()
# A source the build has not compiled yet has no known headers: it is analysed.
hit |= (changed & sources) | (sources - seen)
print("\n".join(sorted(hit)))
' "$list/changed" "$list/all" "$build" | sed '/^$/d' >"$list/analyzed"
  echo "clang-tidy: the analyzer on $(wc -l <"$list/analyzed") of $(wc -l <"$list/all") sources (changed since ${base:0:12})" >&2
fi

# One run per source, the analyzer on or off; findings are printed, any fails the whole.
{
  grep -vxF -f "$list/analyzed" "$list/all" | sed 's/^/-clang-analyzer-* /' || true
  sed 's/^/ /' "$list/analyzed"
} | tr '\n' '\0' |
  xargs -0 -r -n 1 -P "$jobs" bash -c '
    extra=${1%% *}; file=${1#* }
    out=$(clang-tidy -p "$0" --quiet --warnings-as-errors="*" ${extra:+--checks="$extra"} "$file" 2>&1) ||
      { printf "%s\n" "$out"; exit 1; }' "$build"
