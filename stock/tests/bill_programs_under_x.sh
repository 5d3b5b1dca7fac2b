#!/usr/bin/env bash
# The real Receivebook, Issuebook and Tallybook on a private X server, driven
# with the keyboard and mouse as a stock keeper does (xdotool): a new bill, a
# goods line through the code lookup, "abc" typed into the line's cost, whose
# refusal box is answered with Enter, then a cost that is taken and the bill
# saved through its box. The program must still run after the refusal, store
# the bill with the cost that was taken, and end when 退出 is pressed.
# Usage: bill_programs_under_x.sh BIN_DIR
# The positions are those of the windows maximised on a 1280x800 screen.
set -euo pipefail
bin=$(cd "${1:?usage: bill_programs_under_x.sh BIN_DIR}" && pwd)
work=$(mktemp -d)
xserver=
program=
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null || true
  [ -n "$xserver" ] && kill "$xserver" 2>/dev/null || true
  if [ "${failed:-0}" = 1 ]; then echo "kept for a look: $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
fail() {
  failed=1
  echo "FAILED: $*" >&2
  xwd -root -silent -display "$DISPLAY" >"$work/failure.xwd" 2>/dev/null || true
  exit 1
}

mkdir -p "$work/data"
printf '8888\n1234\n' | "$bin/patronvault" demo "$work/data/Patronvault.sqlite" >/dev/null
for p in Receivebook Issuebook Tallybook; do cp "$bin/$p" "$work/"; done
bash "$(dirname "$0")/../../scripts/demo-datalink.sh" "$work"

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xserver=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "no X server"
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb

db() { sqlite3 "$work/data/Patronvault.sqlite" "$1"; }
alive() { kill -0 "$program" 2>/dev/null || fail "$1 ended"; }
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.4; }
keys() { xdotool key --delay 60 "$@"; sleep 0.4; }
typed() { xdotool type --delay 60 "$1"; sleep 0.4; }
# Waits for a visible window whose name matches; its id.
window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) && [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  return 1
}
no_window() {
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

# program, arguments, window title, line table, number column, cost column
run() {
  local name=$1 args=$2 title=$3 table=$4 number=$5 cost=$6
  (cd "$work" && exec "./$name" $args >"$work/$name.log" 2>&1) &
  program=$!
  window "$title" >/dev/null || fail "$name shows no window"
  sleep 1
  click 45 34                  # 新增
  click 82 403                 # the detail grid
  keys ctrl+i                  # 增加: a line
  typed q                      # opens the code lookup with "q"
  keys Return                  # 青岛啤酒
  typed abc
  keys Return
  window "VQ提示" >/dev/null || fail "$name showed no refusal box"
  alive "$name, its refusal box open,"
  keys Return                  # the box's button
  no_window "VQ提示" || fail "$name: the refusal box stayed"
  alive "$name, after the refusal box,"
  typed 8
  keys Return
  alive "$name, after a cost was taken,"
  click 235 34                 # 保存
  window "VQ提示" >/dev/null || fail "$name showed no box after 保存"
  keys Return
  alive "$name, after the save,"
  local bill stored
  bill=$(db "SELECT max($number) FROM $table")
  stored=$(db "SELECT ShangPinBM || '|' || $cost FROM $table WHERE $number = '$bill'")
  [ "$stored" = "0101|80000" ] || fail "$name stored '$stored' in $bill"
  click 690 34                 # 退出
  for _ in $(seq 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$program" 2>/dev/null && fail "$name did not end on 退出"
  wait "$program" || fail "$name ended with code $?"
  program=
  echo "$name: refused cell answered, bill $bill stored"
}

run Receivebook "00001 0 0 1" "商品入库" SR_ImportDetail RuKuDH RuKuCBDJ
run Issuebook "00001 4 0 1" "商品出库" SR_ExportDetailBatch ChuKuDH ChuKuCBDJ
run Tallybook "00001 1 0 1" "商品盘点" SR_TallybookDetail PanDianDH ChengBenDJ
