#!/usr/bin/env bash
# The whole fault campaign by hand, on the embedded engine and, when the
# TILLORA_TEST_PG* variables name a test server (scripts/postgres-cluster.sh),
# on PostgreSQL: every procedure of the table killed KILLS times, WRITERS
# programs with WRITES writes each, and the restore killed KILLS times
# (tools/restore-kill).
#   tools/kill-campaign/run-campaign.sh [KILLS] [WRITES] [BUILD_DIR]
# Defaults: 100 kills, 1000 writes, build. Ends with 1 when anything broke.
set -uo pipefail
kills=${1:-100}
writes=${2:-1000}
build=${3:-build}
driver="$build/tools/kill-campaign/kill-campaign"
[ -x "$driver" ] || { echo "$driver not found: build the target kill-campaign first" >&2; exit 2; }
here=$(dirname "$0")
status=0
engines=(sqlite)
if [ -n "${TILLORA_TEST_PGHOST:-}" ]; then engines+=(postgres); else echo "PostgreSQL round skipped: TILLORA_TEST_PGHOST is not set"; fi
for engine in "${engines[@]}"; do
  TILLORA_TEST_ENGINE=$engine "$driver" --kills "$kills" --writes "$writes" || status=1
done
"$here/../restore-kill/restore-kill-loop.sh" "$kills" "$build" || status=1
exit $status
