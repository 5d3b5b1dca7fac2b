#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-san/ and runs every test there on both engines (a throwaway
# PostgreSQL cluster, as scripts/test.sh starts one). Any sanitizer report fails
# the test that caused it; the defaults and the reviewed suppressions are in
# tools/sanitizers/. CI does not run this: it takes long.
#   JOBS=3 scripts/sanitize.sh            build and test with 3 jobs (default: every core)
#   scripts/sanitize.sh -R Settlement     arguments go to ctest
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
# Light optimisation: a quicker build and run, and readable stacks in reports.
cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILLORA_SANITIZE=ON \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g -DNDEBUG" \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g -DNDEBUG" >/dev/null
cmake --build build-san -j"$jobs"
source scripts/postgres-cluster.sh
trap postgres_cluster_stop EXIT
trap 'exit 130' INT TERM
postgres_cluster_start
# The server variants fail instead of skipping when the server is missing.
export TILLORA_REQUIRE_POSTGRES=1
cd build-san
# ASan's dlopen is called from its own library, whose search path lacks the
# test programs' run path: libraries loaded by name are found through this.
export LD_LIBRARY_PATH="$PWD/bin${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs" "$@"
