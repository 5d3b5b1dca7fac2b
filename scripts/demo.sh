#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo database on first use (with the
# stock programs' DataLink.udl naming it) and starts Tillora on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
bin=build/bin
if [ ! -f "$bin/data/Patronvault.sqlite" ]; then
  # Demo passwords are demo data: the system operator's, then the cashier's, on stdin.
  printf '%s\n' 8888 1234 | "$bin/patronvault" demo "$bin/data/Patronvault.sqlite"
fi
bash scripts/demo-datalink.sh "$bin"
cd "$bin"
exec ./Tillora
