#!/usr/bin/env bash
# Fails when a tracked C/C++ source is not formatted as .clang-format says; lists the places.
# Fix them with: git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.cpp' '*.h' '*.c' | xargs -0 clang-format --dry-run -Werror
