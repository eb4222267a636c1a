#!/usr/bin/env bash
# Installs what is missing, builds the program (optimised) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBRELVANITE_TESTS=OFF -DBRELVANITE_BENCH=OFF >/dev/null
cmake --build build/release --target brelvanite -j"$(nproc)"
exec build/release/brelvanite "$@"
