#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job on the bundled sample image: lists its
# deleted files with their recovery quality and recovers them into out/recovered.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

image=build/sample/ntfs-basic.img
mkdir -p build/sample
gzip -dc tests/fixtures/images/ntfs-basic.img.gz > "$image"
cli=build/bin/retrievo-cli
"$cli" scan "$image"
"$cli" ls "$image" --deleted -r
rm -rf out/recovered
"$cli" recover "$image" --all-deleted --to out/recovered
