#!/usr/bin/env bash
# Installs what is missing, builds everything and runs all tests: the source format, the normal build
# (engine, library, command line, desktop programs; warnings are errors), an AddressSanitizer + UBSan
# build of the engine tests, and a short run of every fuzz target on its seeds.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/runtime-XXXXXX)}"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
# A compiler cache, where one is installed, makes later runs quick; paths are taken relative to the tree
# so that clones in other folders share it.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

bash scripts/check-format.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRETRIEVO_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure --no-tests=error

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRETRIEVO_SANITIZE=ON -DRETRIEVO_WERROR=ON \
  "${launcher[@]}" >/dev/null
# The engine tests, and the CLI for the damaged-image set.
cmake --build build-asan -j "$jobs" --target engine_tests retrievo-cli damage_image
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan -j "$jobs" --output-on-failure --no-tests=error

# The parsers' fuzz targets, a few seconds each: enough to catch a seed that crashes again.
fuzz_seconds=${FUZZ_SECONDS:-5}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DRETRIEVO_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzz_all
rm -rf build-fuzz/findings
FUZZ_BUILD=$PWD/build-fuzz fuzz/run "$fuzz_seconds"
if [ -n "$(find build-fuzz/findings -type f 2>/dev/null)" ]; then
  echo "fuzzing found inputs that fail (build-fuzz/findings):" >&2
  find build-fuzz/findings -type f >&2
  exit 1
fi
