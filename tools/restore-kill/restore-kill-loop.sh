#!/usr/bin/env bash
# Kills restores at random points many times over and checks the database
# after each kill (integrity, every committed row, the program still opens).
#   tools/restore-kill/restore-kill-loop.sh [RUNS] [BUILD_DIR]
# RUNS per engine (default 200). The PostgreSQL round needs the
# TILLORA_TEST_PG* variables of a test server (scripts/postgres-cluster.sh);
# without them only the embedded engine runs.
set -euo pipefail
runs=${1:-200}
build=${2:-build}
program="$build/tests/patronvault_tests"
[ -x "$program" ] || { echo "$program not found: build the target patronvault_tests first" >&2; exit 2; }
filter=RestoreKill.KilledRestoreNeverLeavesABrokenOrIncompleteDatabase

echo "embedded engine: $runs runs"
PATRONVAULT_RESTORE_KILL_RUNS=$runs TILLORA_TEST_ENGINE=sqlite "$program" --gtest_filter="$filter"
if [ -n "${TILLORA_TEST_PGHOST:-}" ]; then
  echo "PostgreSQL: $runs runs"
  PATRONVAULT_RESTORE_KILL_RUNS=$runs TILLORA_TEST_ENGINE=postgres "$program" --gtest_filter="$filter"
else
  echo "PostgreSQL round skipped: TILLORA_TEST_PGHOST is not set"
fi
