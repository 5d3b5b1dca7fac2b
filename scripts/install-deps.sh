#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need.
set -euo pipefail
PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-translations-l10n libqt6sql6-sqlite libqt6sql6-psql postgresql postgresql-client
  libpq-dev # a server session ended while idle is found before a statement is sent on it
  libsodium-dev nettle-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-noto-cjk poppler-utils
  clang libclang-rt-14-dev
  iproute2 sqlite3 libsqlite3-dev
  xvfb libxcb1-dev # the start-up benchmark: a private X server, watched through xcb
  xdotool x11-apps # the programs under X, typed into by the tests (x11-apps: xwd for a failure's picture)
  libc6 # iconv with its GB2312 converter (gconv), for the pinyin initials
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
