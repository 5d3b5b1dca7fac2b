#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs
# the whole test suite (the fuzz targets for a few seconds each), the database
# tests on the embedded engine and on a throwaway PostgreSQL cluster that lives
# for this run only.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# No debug information and light optimisation: a third less compile time on a
# small CI machine; the tests exercise the same code. A unity build (sources
# compiled in batches) halves it again.
bash scripts/build.sh -DTILLORA_WERROR=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG" \
  -DCMAKE_UNITY_BUILD=ON
source scripts/postgres-cluster.sh
trap postgres_cluster_stop EXIT
trap 'exit 130' INT TERM
postgres_cluster_start
# The server variants fail instead of skipping when the server is missing.
export TILLORA_REQUIRE_POSTGRES=1
cd build
# Twice as many tests as cores: many of them mostly wait (reader time-outs,
# child programs, the server), and the cores stay busy meanwhile.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(( $(nproc) * 2 ))"
# The benchmarks keep building and running; nothing is asserted about time.
cd ..
bash bench/run --quick
