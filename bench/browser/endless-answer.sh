#!/usr/bin/env bash
# A hostile site against the program, measured from outside: a sign-in rule whose answer is
# an endless document (the test site's /stream, sent as fast as the browser takes it) and a
# site page whose title is a million characters long (/long-title).
#
# Prints, every few seconds and at the end: the resident memory (RSS, MiB) summed over the
# program and its descendants (the browser engine's helpers), the peak of that sum, the
# seconds from the start of the run to the rule's line in the record, that line, and the
# longest line of the record file. Goals: the tree stays under 1.2 GB; the rule gets its
# verdict within the load time limit (60 s) and a few seconds; no record line near the
# title's length.
#
# usage: bench/browser/endless-answer.sh [--build DIR] [--seconds N] [--never]
#
# --never answers the rule with /never instead: a document that trickles a blank every half
# second and never ends, which only the time limit cuts.
#
# DIR is a configured build folder of this repository (default: build); lumtrell and
# lumtrell-test-site are built there when missing. N (default 90) bounds the wait for the
# rule's line. Without DISPLAY the script brings up its own Xvfb, with a trayer as the
# tray for the --tray start. Everything it starts is ended on exit.
set -Eeuo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build="$repo/build"
seconds=90
answer=stream
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --never) answer=never; shift ;;
    -h|--help) sed -n '2,/^set -E/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown option: $1 (see --help)" >&2; exit 2 ;;
  esac
done
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "--seconds takes a whole number above 0" >&2; exit 2; }

cmake --build "$build" -j2 --target lumtrell lumtrell-test-site >/dev/null
lumtrell=$(find "$build" -type f -name lumtrell -perm -u+x | head -n 1)
test_site=$(find "$build" -type f -name lumtrell-test-site -perm -u+x | head -n 1)

work=$(mktemp -d)
started=()
finish() {
  local pid
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1

if [ -z "${DISPLAY:-}" ]; then
  Xvfb :93 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  started+=($!)
  export DISPLAY=:93
  sleep 1
fi
if ! xdotool search --limit 1 --class '^trayer$' >/dev/null 2>&1; then
  trayer --edge top --align right --widthtype request --height 32 --SetDockType false \
    --SetPartialStrut false >/dev/null 2>&1 &
  started+=($!)
  sleep 1
fi

"$test_site" --port 0 --log "$work/site.log" >"$work/site.out" 2>&1 &
started+=($!)
for _ in $(seq 100); do grep -q 'http://' "$work/site.out" 2>/dev/null && break; sleep 0.1; done
site=$(grep -o 'http://127\.0\.0\.1:[0-9]*' "$work/site.out" | head -n 1)
[ -n "$site" ] || { echo "the test site did not start" >&2; exit 1; }

mkdir -p "$work/data"
{
  printf '[站点配置]\r\nsiteuri1=%s/long-title\r\n' "$site"
  printf '[时间配置]\r\nreloadinterval=10\r\nsiteinterval=1\r\n'
  printf '[自动签到]\r\n1=G@2#%s/%s\r\n' "$site" "$answer"
} | iconv -f UTF-8 -t GB18030 >"$work/data/Lumtrek配置文件.ini"

tree_pids() {
  local found=("$1") i child
  for ((i = 0; i < ${#found[@]}; i++)); do
    for child in $(cat /proc/"${found[$i]}"/task/*/children 2>/dev/null); do found+=("$child"); done
  done
  printf '%s\n' "${found[@]}"
}
tree_rss_kb() {
  local pid total=0 kb
  for pid in $(tree_pids "$1"); do
    kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
    total=$((total + ${kb:-0}))
  done
  echo "$total"
}

echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
"$lumtrell" --tray --data-dir "$work/data" >/dev/null 2>"$work/lumtrell.err" &
app=$!
started+=("$app")
start=$SECONDS
log="$work/data/lumtrell-record.log"
peak=0
line=""
while [ $((SECONDS - start)) -lt "$seconds" ]; do
  kill -0 "$app" 2>/dev/null || { echo "the program ended:" >&2; tail -n 20 "$work/lumtrell.err" >&2; exit 1; }
  kb=$(tree_rss_kb "$app")
  [ "$kb" -gt "$peak" ] && peak=$kb
  if [ $(((SECONDS - start) % 5)) -eq 0 ]; then
    printf '  %3d s: tree %d MiB\n' $((SECONDS - start)) $((kb / 1024))
  fi
  if [ -f "$log" ] && line=$(grep -a '签到规则1' "$log" | tail -n 1) && [ -n "$line" ]; then
    break
  fi
  sleep 0.5
done
took=$((SECONDS - start))
# A few seconds more: the memory after the cut.
sleep 5
after=$(tree_rss_kb "$app")
[ "$after" -gt "$peak" ] && peak=$after
echo "peak tree RSS: $((peak / 1024)) MiB; 5 s after the rule's line: $((after / 1024)) MiB"
if [ -n "$line" ]; then
  echo "the rule's line after ${took} s: $line"
else
  echo "no line for the rule within ${seconds} s"
fi
longest=$(awk '{ if (length($0) > n) n = length($0) } END { print n + 0 }' "$log" 2>/dev/null || echo 0)
echo "longest record line: $longest characters"
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
