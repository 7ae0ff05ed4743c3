#!/usr/bin/env bash
# Installs what is missing, builds everything and runs all tests: the source format, the normal build
# (engine, library, command line, desktop programs; warnings are errors), the whole tree built with
# clang, an AddressSanitizer + UBSan build of the engine tests, and a short run of every fuzz target on
# its seeds. clang-tidy (scripts/clang-tidy.sh) is run by hand: the tests' own sources still have findings.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/runtime-XXXXXX)}"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
# A compiler cache, where one is installed, makes later runs quick; paths are taken relative to the tree
# so that clones in other folders share it. CMake takes the launchers from the environment.
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi

bash scripts/check-format.sh

# Every build comes from its preset (CMakePresets.json), warnings as errors.
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

# The whole tree with clang as well: its warnings are not gcc's.
cmake --preset clang >/dev/null
cmake --build --preset clang -j "$jobs"

# The engine tests, and the CLI for the damaged-image set. The desktop programs build under the
# sanitizers too (cmake --build build-asan --target gui_tests; ctest --preset sanitizer-gui), not yet here:
# that run has not been shown to pass.
cmake --preset sanitizer >/dev/null
cmake --build --preset sanitizer -j "$jobs"
ctest --preset sanitizer -j "$jobs"

# The parsers' fuzz targets, a few seconds each: enough to catch a seed that crashes again.
fuzz_seconds=${FUZZ_SECONDS:-5}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
rm -rf build-fuzz/findings
FUZZ_BUILD=$PWD/build-fuzz fuzz/run "$fuzz_seconds"
if [ -n "$(find build-fuzz/findings -type f 2>/dev/null)" ]; then
  echo "fuzzing found inputs that fail (build-fuzz/findings):" >&2
  find build-fuzz/findings -type f >&2
  exit 1
fi
