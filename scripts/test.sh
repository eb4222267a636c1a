#!/usr/bin/env bash
# Installs what is missing, builds everything three ways with warnings as errors, and
# runs every test (unit tests, fuzz replays) in the build with AddressSanitizer and
# UndefinedBehaviorSanitizer. All three are built before any test runs, so that a
# compile error or a warning stops the run within minutes:
#   build/clang    Clang, Debug: the quickest to build, and Clang's warnings;
#   build/gcc      GCC, Release: the warnings of GCC's optimiser (an allocation and a
#                  deallocation that do not pair, a read out of bounds), which it finds
#                  only where it inlines;
#   build/test     GCC, Debug with the sanitizers: the build whose tests run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build() {
  local dir=$1
  shift
  echo "== $dir"
  cmake -S . -B "$dir" -DBRELVANITE_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j"$(nproc)"
}

build build/clang -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
build build/gcc -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
build build/test -DCMAKE_BUILD_TYPE=Debug -DBRELVANITE_SANITIZE=ON -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++

cd build/test
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure -j"$(nproc)" --timeout 600
