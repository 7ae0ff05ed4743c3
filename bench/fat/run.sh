#!/usr/bin/env bash
# Builds the FAT benchmark, makes or reuses its image and prints the figures against fls and cat.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${BUILD:-$SRC/build}
IMG=$("$SRC/bench/fat/make-image.sh")
ninja -C "$BUILD" -j2 fat_bench >/dev/null
"$BUILD/bin/fat_bench" "$IMG"
