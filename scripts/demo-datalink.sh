#!/usr/bin/env bash
# Leaves DataLink.udl beside the programs in BIN_DIR naming the embedded demo
# database (data/Patronvault.sqlite, taken from the programs' folder), so that
# a stock program started from the front desk's menu opens at once. An
# existing file is left alone: it may name another database.
# Usage: scripts/demo-datalink.sh BIN_DIR
set -euo pipefail
bin=${1:?usage: demo-datalink.sh BIN_DIR}
file="$bin/DataLink.udl"
[ -e "$file" ] && exit 0
tmp=$(mktemp "$bin/.DataLink.udl.XXXXXX")
# The data-link format: UTF-16LE with a byte order mark, CRLF line ends.
{
  printf '\xff\xfe'
  printf '[oledb]\r\n; Everything after this line is an OLE DB initstring\r\nProvider=SQLite;Data Source=data/Patronvault.sqlite\r\n' |
    iconv -f UTF-8 -t UTF-16LE
} > "$tmp"
chmod 644 "$tmp"
mv "$tmp" "$file"
