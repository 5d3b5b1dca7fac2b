#!/usr/bin/env bash
# Configures and builds the whole tree into build/ (programs and libraries in build/bin/).
# Extra arguments go to the configuration, e.g. -DTILLORA_WERROR=ON.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build build -j"$(nproc)"
