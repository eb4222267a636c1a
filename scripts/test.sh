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

# The compilers go in through CC and CXX, which CMake reads only when it first
# configures a folder: named on its command line instead, a compiler other than the one
# a folder was made with would empty that folder's cache, and the options with it.
build() {
  local dir=$1 cc=$2 cxx=$3
  shift 3
  echo "== $dir"
  CC=$cc CXX=$cxx cmake -S . -B "$dir" -DBRELVANITE_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j"$(nproc)"
}

build build/clang clang clang++ -DCMAKE_BUILD_TYPE=Debug
build build/gcc gcc g++ -DCMAKE_BUILD_TYPE=Release
build build/test gcc g++ -DCMAKE_BUILD_TYPE=Debug -DBRELVANITE_SANITIZE=ON

cd build/test
export QT_QPA_PLATFORM=offscreen
# Everything the tests use was installed above: a test that finds a tool missing fails.
export BRELVANITE_TEST_TOOLS=installed
ctest --output-on-failure -j"$(nproc)" --timeout 600
