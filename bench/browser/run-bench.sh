#!/usr/bin/env bash
# The browser boxes and the keep-alive run, measured from outside the program:
#
#   1. start-up: program start to the main window mapped, the engine not yet started (every
#      start with a new data folder), and again with a data folder whose profile an earlier
#      run has used; and the first navigation: the click on 挂机测试 to the first page
#      request reaching the site (engine start plus the first load);
#   2. memory: proportional set size (Pss of /proc/<pid>/smaps_rollup) summed over the
#      program and all its descendants (the QtWebEngineProcess helpers) with the eight boxes
#      holding their pages, while a run waits between passes, with the window shown (a test
#      run) and in the tray (the one-click tray run, started with --tray, a trayer giving
#      the display its tray), against Debian's chromium holding the same eight pages as tabs,
#      in the same run;
#   3. processor time while the run waits between passes, shown and in the tray: utime +
#      stime (and those of reaped children) from /proc/<pid>/stat of the program and its
#      descendants, before and after each idle window; chromium's over one idle window.
#
# Goals: small pages, memory at most 0.5 × chromium's, processor time at most 0.1 % of one
# core; busy pages, memory at most 0.4 × chromium's with the window shown and 0.3 × in the
# tray, processor time at most 0.1 % in the tray and at most chromium's with the window
# shown (the page in view animates as in a browser). Start to window shown: median at most
# 0.5 s.
#
# usage: bench/browser/run-bench.sh [--build DIR] [--starts N] [--idle SECONDS]
#            [--cpu-repeats N] [--settle SECONDS] [--no-chromium] [--busy]
#            [--own-logins N]
#
# --busy loads the site's busy page (/busy: a 3,000-row thread table, a clock ticking
# every second, a banner changed every 50 ms, an animation-frame loop on a canvas) in the
# eight slots and the eight chromium tabs instead of the small /echo page.
#
# --own-logins N gives slots 1..N a browser profile of their own (own_loginN=1), so that
# two runs, with 0 and with N, give what the slots' own profiles cost.
#
# DIR is a configured build folder of this repository (default: build); the three programs
# it needs (lumtrell, lumtrell-test-site, window_shown) are built there when missing. A
# release build gives the figures that count. Missing Debian packages (xvfb, xdotool,
# x11-utils, trayer, chromium) are installed with apt-get. Without DISPLAY the bench brings up
# its own Xvfb. Everything it starts is ended on exit.
set -Eeuo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)

build="$repo/build"
starts=5
idle=60
cpu_repeats=2
settle=10
with_chromium=1
page=echo
own_logins=0
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --starts) starts=$2; shift 2 ;;
    --idle) idle=$2; shift 2 ;;
    --cpu-repeats) cpu_repeats=$2; shift 2 ;;
    --settle) settle=$2; shift 2 ;;
    --no-chromium) with_chromium=0; shift ;;
    --busy) page=busy; shift ;;
    --own-logins) own_logins=$2; shift 2 ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown option: $1 (see --help)" >&2; exit 2 ;;
  esac
done
for n in "$starts" "$idle" "$cpu_repeats" "$settle"; do
  [[ "$n" =~ ^[1-9][0-9]*$ ]] || { echo "counts and seconds are whole numbers above 0" >&2; exit 2; }
done
[[ "$own_logins" =~ ^[0-8]$ ]] || { echo "--own-logins takes 0 to 8" >&2; exit 2; }
# The run's timer ticks every 10 minutes (reloadinterval 10); the idle windows must end
# before the next pass starts. The first pass takes about 8 s (siteinterval 1).
if [ $((settle + idle * cpu_repeats + 20)) -ge 600 ]; then
  echo "settle + idle × cpu-repeats must stay under 580 s (the run's next pass)" >&2
  exit 2
fi

# ---------------------------------------------------------------------------- set-up

packages=(xvfb xauth xdotool x11-utils trayer)
[ "$with_chromium" -eq 1 ] && packages+=(chromium)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing from Debian's packages: ${missing[*]}"
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi

find_program() {
  find "$build" -type f -name "$1" -perm -u+x -not -path '*/CMakeFiles/*' | head -n 1
}
lumtrell=$(find_program lumtrell)
site_program=$(find_program lumtrell-test-site)
window_shown=$(find_program window_shown)
if [ -z "$lumtrell" ] || [ -z "$site_program" ] || [ -z "$window_shown" ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  cmake --build "$build" --target lumtrell lumtrell-test-site window_shown -j2
  lumtrell=$(find_program lumtrell)
  site_program=$(find_program lumtrell-test-site)
  window_shown=$(find_program window_shown)
fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)

# shellcheck disable=SC2054  # the window size is one argument with a comma
chromium_flags=(--disable-gpu --no-first-run --no-default-browser-check
  --disable-background-networking --disable-component-update --disable-sync
  --password-store=basic --window-size=800,600)
# Chromium's sandbox refuses to run as root; the bench (not the program) turns it off.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
  chromium_flags+=(--no-sandbox)
fi
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:+$QTWEBENGINE_CHROMIUM_FLAGS }--disable-gpu"

work=$(mktemp -d /tmp/lumtrell-bench.XXXXXX)
started=()  # pids of the process trees this bench started, ended on exit
xvfb_pid=""

# The pid and every descendant of it, one per line (the root first).
tree_pids() {
  # Processes come and go while the files are read; a vanished one is simply not there.
  { cat /proc/[0-9]*/stat 2>/dev/null || true; } | awk -v root="$1" '
    { pid = $1; sub(/.*\) /, ""); parent[pid] = $2 }
    END {
      if (!(root in parent)) exit
      print root; queue[1] = root; n = 1
      for (i = 1; i <= n; i++)
        for (p in parent)
          if (parent[p] == queue[i]) { print p; queue[++n] = p }
    }'
}

# True while any process of the list is alive (zombies waiting to be reaped are not).
any_alive() {
  local pid state
  for pid in "$@"; do
    state=$(awk '{ sub(/.*\) /, ""); print $1 }' "/proc/$pid/stat" 2>/dev/null || true)
    [ -n "$state" ] && [ "$state" != Z ] && return 0
  done
  return 1
}

# Ends a process tree: SIGTERM to each of its processes, then SIGKILL to whatever is left.
stop_tree() {
  local pids pid
  pids=$(tree_pids "$1")
  [ -z "$pids" ] && return 0
  for pid in $pids; do kill -TERM "$pid" 2>/dev/null || true; done
  for _ in $(seq 100); do
    # shellcheck disable=SC2086
    any_alive $pids || return 0
    sleep 0.1
  done
  for pid in $pids; do kill -KILL "$pid" 2>/dev/null || true; done
}

# Ends the program as a user does, by closing its main window (it then closes its browser
# profile); stop_tree when it is still there after 20 s.
close_program() {
  local pids
  pids=$(tree_pids "$app_pid")
  [ -z "$pids" ] && return 0
  "$window_shown" --close "$(current_window)" || true
  for _ in $(seq 200); do
    # shellcheck disable=SC2086
    any_alive $pids || return 0
    sleep 0.1
  done
  echo "   (the program did not end within 20 s of its window's close; stopped)"
  stop_tree "$app_pid"
}

cleanup() {
  local pid
  for pid in "${started[@]}"; do stop_tree "$pid"; done
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'echo "run-bench.sh: line $LINENO failed" >&2' ERR
trap 'exit 130' INT TERM

if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 130); do
    { [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; } && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      sleep 0.1
    done
    export DISPLAY=":$n"
    break
  done
  [ -n "$xvfb_pid" ] || { echo "no free X display number for Xvfb" >&2; exit 1; }
fi

site_log="$work/site.log"
: >"$site_log"
"$site_program" --port 0 --log "$site_log" >"$work/site.out" 2>&1 &
started+=($!)
for _ in $(seq 100); do
  grep -q '^listening on' "$work/site.out" && break
  sleep 0.05
done
site=$(sed -n 's|^listening on \(http://[^/]*\)/.*|\1|p' "$work/site.out")
[ -n "$site" ] || { echo "the test site did not start" >&2; cat "$work/site.out" >&2; exit 1; }

# -------------------------------------------------------------------------- helpers

now_ms() { echo "${EPOCHREALTIME/./}" | awk '{ printf "%.1f", $1 / 1000 }'; }

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "n/a";
  else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The settings file of a data folder: eight slots on the test site's small static page
# (the tag tells the requests of one start from those of another), a refresh every 10
# minutes and 1 s between sites. GB18030, CRLF, as the Windows program writes it.
write_settings() {
  local dir=$1 tag=$2 slot
  mkdir -p "$dir"
  {
    printf '[站点配置]\r\n'
    for slot in 1 2 3 4 5 6 7 8; do
      printf 'siteuri%d=%s/%s?%s=%d\r\n' "$slot" "$site" "$page" "$tag" "$slot"
    done
    printf '[时间配置]\r\nreloadinterval=10\r\nsiteinterval=1\r\n'
    if [ "$own_logins" -gt 0 ]; then
      printf '[Lumtrell]\r\n'
      for ((slot = 1; slot <= own_logins; slot++)); do printf 'own_login%d=1\r\n' "$slot"; done
    fi
  } | iconv -f UTF-8 -t GB18030 >"$dir/Lumtrek配置文件.ini"
}

# Starts the program on a data folder; sets app_pid and shown_ms.
start_program() {
  local dir=$1 out="$work/shown.$RANDOM"
  "$window_shown" --timeout 60 -- "$lumtrell" --data-dir "$dir" >"$out" 2>>"$work/lumtrell.err" &
  started+=($!)
  for _ in $(seq 1300); do
    grep -q '^pid=\|^timeout' "$out" 2>/dev/null && break
    sleep 0.05
  done
  if ! grep -q '^pid=' "$out"; then
    echo "the main window did not show; the program said:" >&2
    tail -n 20 "$work/lumtrell.err" >&2
    exit 1
  fi
  app_pid=$(sed -n 's/.*pid=\([0-9]*\).*/\1/p' "$out")
  shown_ms=$(sed -n 's/.*shown_ms=\([0-9.]*\).*/\1/p' "$out")
}

# The program's main window: of its windows titled "Lumtrell v…" the one wider than 64
# pixels (the tray icon's window, when there is a tray, bears the title too). Flags for
# xdotool search may come first (--onlyvisible: only a mapped one).
current_window() {
  local w width
  for w in $(xdotool search "$@" --pid "$app_pid" --name '^Lumtrell v' 2>/dev/null || true); do
    width=$(xwininfo -id "$w" 2>/dev/null | sed -n 's/^ *Width: *//p')
    if [ -n "$width" ] && [ "$width" -gt 64 ]; then
      echo "$w"
      return 0
    fi
  done
}

# Clicks 挂机测试 (x 264, y 324, 70 × 40 in the client area) at its absolute position on
# the screen; moving the pointer there works with or without a window manager.
click_test_button() {
  local info x y
  info=$(xwininfo -id "$(current_window)")
  x=$(sed -n 's/.*Absolute upper-left X: *\(-\{0,1\}[0-9]*\).*/\1/p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *\(-\{0,1\}[0-9]*\).*/\1/p' <<<"$info")
  xdotool mousemove --sync $((x + 264 + 35)) $((y + 324 + 20)) mousedown 1 mouseup 1
}

# Waits until the site has seen `count` requests matching the pattern; false on time-out.
wait_requests() {
  local pattern=$1 count=$2 seconds=$3 i
  for ((i = 0; i < seconds * 200; i++)); do
    [ "$(grep -c -- "$pattern" "$site_log" || true)" -ge "$count" ] && return 0
    sleep 0.005
  done
  return 1
}

# Pss (kB) of a process tree, then its process count, then "kind×count:MiB" per kind of
# process: the --type= of its command line ("main" without one); a process forked from a
# zygote is a renderer, whatever command line it kept.
tree_pss() {
  local pid type kb parent
  declare -A kinds=()
  for pid in $(tree_pids "$1"); do
    type=$(grep -ao -- '--type=[a-z-]*' "/proc/$pid/cmdline" 2>/dev/null | head -n 1 || true)
    kinds[$pid]=${type#--type=}
  done
  for pid in "${!kinds[@]}"; do
    kb=$(awk '/^Pss:/ { print $2 }' "/proc/$pid/smaps_rollup" 2>/dev/null || true)
    [ -z "$kb" ] && continue
    parent=$(awk '{ sub(/.*\) /, ""); print $2 }' "/proc/$pid/stat" 2>/dev/null || true)
    type=${kinds[$pid]:-main}
    if [ -n "$parent" ] && [ "${kinds[$parent]:-}" = zygote ] &&
      { [ "$type" = main ] || [ "$type" = zygote ]; }; then
      type=renderer
    fi
    echo "$type $kb"
  done | awk '{ total += $2; n++; kind[$1] += $2; count[$1]++ }
    END { printf "%d %d", total, n
          for (k in kind) printf " %s×%d:%.1fMiB", k, count[k], kind[k] / 1024; print "" }'
}

# Processor time (clock ticks) of a process tree: utime + stime of every live process plus
# cutime + cstime (children that ended and were reaped), so a helper that ends in between
# still counts once. Then the process count and the pids.
tree_ticks() {
  local pids pid files=()
  pids=$(tree_pids "$1" | tr '\n' ' ')
  for pid in $pids; do files+=("/proc/$pid/stat"); done
  if [ ${#files[@]} -eq 0 ]; then
    echo "0 0 -"
    return 0
  fi
  { cat "${files[@]}" 2>/dev/null || true; } |
    awk -v pids="$pids" '{ sub(/.*\) /, ""); t += $12 + $13 + $14 + $15; n++ }
      END { printf "%d %d %s\n", t, n, pids }'
}

proc_ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }

hz=$(getconf CLK_TCK)
# Percent of one core: clock ticks used over microseconds of wall time.
core_percent() { awk -v t="$1" -v hz="$hz" -v us="$2" 'BEGIN { printf "%.3f", 100 * (t / hz) / (us / 1e6) }'; }
loadavg() { cut -d' ' -f1-3 /proc/loadavg; }

echo "Lumtrell browser bench: $lumtrell (${build_type:-unknown build type})"
echo "Display $DISPLAY${xvfb_pid:+ (own Xvfb)}, test site $site, $(nproc) CPUs, load $(loadavg)"
load_start=$(loadavg)

# ----------------------------------------------------------------------- 1. start-up

cold_shown=()
cold_nav=()
warm_shown=()
warm_nav=()
warm_dir="$work/warm"

one_start() {  # dir tag → shown_ms, nav_ms
  local dir=$1 tag=$2 clicked
  write_settings "$dir" "$tag"
  start_program "$dir"
  # Let the window take its place (it is centred right after it shows) and settle.
  sleep 1
  clicked=$(now_ms)
  click_test_button
  if ! wait_requests "GET /$page?$tag=1 " 1 60; then
    echo "the click on 挂机测试 led to no page request" >&2
    exit 1
  fi
  nav_ms=$(awk -v a="$(now_ms)" -v b="$clicked" 'BEGIN { printf "%.1f", a - b }')
  # The rest of the pass, so the profile holds what a run leaves behind.
  wait_requests "GET /$page?$tag=" 8 60 || true
  close_program
}

echo
echo "1. Start-up ($starts starts each)"
for ((i = 1; i <= starts; i++)); do
  one_start "$work/cold$i" "cold$i"
  cold_shown+=("$shown_ms")
  cold_nav+=("$nav_ms")
  echo "   new data folder:  shown ${shown_ms} ms, click to first request ${nav_ms} ms"
done
# A data folder whose profile a run has used already.
one_start "$warm_dir" warm0
for ((i = 1; i <= starts; i++)); do
  one_start "$warm_dir" "warm$i"
  warm_shown+=("$shown_ms")
  warm_nav+=("$nav_ms")
  echo "   used data folder: shown ${shown_ms} ms, click to first request ${nav_ms} ms"
done

# ------------------------------------------------------------ 2. and 3. a waiting run

# Processor time of the program's tree over `cpu_repeats` idle windows; appends to the
# array named by $1 and prints one line per window. The run must not make a pass meanwhile:
# the site must still have seen `expected` page requests with `tag`.
idle_windows() {
  local -n into=$1
  local tag=$2 expected=$3 r t0 n0 pids0 t1 n1 pids1 x0 x1 s0 s1 requests pct note load_before
  for ((r = 1; r <= cpu_repeats; r++)); do
    load_before=$(loadavg)
    read -r t0 n0 pids0 <<<"$(tree_ticks "$app_pid")"
    x0=0; [ -n "$xvfb_pid" ] && x0=$(proc_ticks "$xvfb_pid")
    s0=${EPOCHREALTIME/./}
    sleep "$idle"
    read -r t1 n1 pids1 <<<"$(tree_ticks "$app_pid")"
    x1=0; [ -n "$xvfb_pid" ] && x1=$(proc_ticks "$xvfb_pid")
    s1=${EPOCHREALTIME/./}
    requests=$(grep -c -- "GET /$page?$tag=" "$site_log" || true)
    pct=$(core_percent $((t1 - t0)) $((s1 - s0)))
    into+=("$pct")
    note=""
    [ "$pids0" != "$pids1" ] && note="$note; the processes changed ($n0 → $n1)"
    [ "$requests" -ne "$expected" ] && note="$note; the site saw $requests page requests (a pass ran)"
    [ -n "$xvfb_pid" ] && note="$note; Xvfb used $(((x1 - x0) * 1000 / hz)) ms"
    echo "   idle window $r: $(((t1 - t0) * 1000 / hz)) ms of CPU in $(((s1 - s0) / 1000000)) s" \
      "= ${pct} % of one core over $n1 processes (ticks $t0 → $t1; load ${load_before} →" \
      "$(loadavg)$note)"
  done
}

# Whether a trayer (the tray host the bench brings) runs on the display.
has_tray() {
  local owner
  owner=$(xdotool search --limit 1 --class '^trayer$' 2>/dev/null || true)
  [ -n "$owner" ]
}

echo
echo "2. Memory and 3. processor time while the run waits, the window shown"
write_settings "$work/run" run
start_program "$work/run"
sleep 1
click_test_button
wait_requests "GET /$page?run=" 8 120 || { echo "the run did not load its eight pages" >&2; exit 1; }
# The pass still waits 1 s after the last site; then the pages settle.
sleep $((1 + settle))
read -r app_pss app_procs app_kinds <<<"$(tree_pss "$app_pid")"
echo "   lumtrell: Pss ${app_pss} kB in $app_procs processes ($app_kinds)"
cpu_percent=()
idle_windows cpu_percent run 8
close_program

echo
echo "2. Memory and 3. processor time while the run waits, in the tray (--tray)"
if ! has_tray; then
  trayer --edge top --align right --widthtype request --height 32 --SetDockType false \
    --SetPartialStrut false >/dev/null 2>&1 &
  started+=($!)
  for _ in $(seq 100); do has_tray && break; sleep 0.1; done
fi
tray_pss=""
tray_cpu=()
if ! has_tray; then
  echo "   no tray on the display (trayer did not start): not measured"
else
  write_settings "$work/tray" tray
  "$lumtrell" --tray --data-dir "$work/tray" >/dev/null 2>>"$work/lumtrell.err" &
  app_pid=$!
  started+=("$app_pid")
  wait_requests "GET /$page?tray=" 8 120 || { echo "the tray run did not load its eight pages" >&2; exit 1; }
  sleep $((1 + settle))
  if [ -n "$(current_window --onlyvisible)" ]; then
    echo "   (the main window is still shown: the tray run did not go to the tray)"
  fi
  read -r tray_pss tray_procs tray_kinds <<<"$(tree_pss "$app_pid")"
  echo "   lumtrell: Pss ${tray_pss} kB in $tray_procs processes ($tray_kinds)"
  idle_windows tray_cpu tray 8
  stop_tree "$app_pid"
fi

chromium_pss=""
chromium_cpu=""
if [ "$with_chromium" -eq 1 ]; then
  echo
  echo "   chromium with the same eight pages as tabs"
  urls=()
  for slot in 1 2 3 4 5 6 7 8; do urls+=("$site/$page?tab=$slot"); done
  chromium --user-data-dir="$work/chromium-profile" "${chromium_flags[@]}" "${urls[@]}" \
    >"$work/chromium.log" 2>&1 &
  chromium_pid=$!
  started+=("$chromium_pid")
  if ! wait_requests "GET /$page?tab=" 8 120; then
    echo "chromium did not load its eight tabs; it said:" >&2
    tail -n 20 "$work/chromium.log" >&2
    exit 1
  fi
  sleep $((1 + settle))
  read -r chromium_pss chromium_procs chromium_kinds <<<"$(tree_pss "$chromium_pid")"
  echo "   chromium: Pss ${chromium_pss} kB in $chromium_procs processes ($chromium_kinds)"
  load_before=$(loadavg)
  read -r t0 _ _ <<<"$(tree_ticks "$chromium_pid")"
  s0=${EPOCHREALTIME/./}
  sleep "$idle"
  read -r t1 n1 _ <<<"$(tree_ticks "$chromium_pid")"
  s1=${EPOCHREALTIME/./}
  chromium_cpu=$(core_percent $((t1 - t0)) $((s1 - s0)))
  echo "   chromium idle with the 8 tabs: ${chromium_cpu} % of one core over $n1 processes" \
    "(load ${load_before} → $(loadavg))"
  stop_tree "$chromium_pid"
fi

# -------------------------------------------------------------------------- summary

mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }
# verdict VALUE LIMIT → "met" or "NOT met" (at most LIMIT)
verdict() { awk -v v="$1" -v l="$2" 'BEGIN { print (v <= l) ? "met" : "NOT met" }'; }
if [ "$page" = busy ]; then
  shown_ratio_goal=0.4 tray_ratio_goal=0.3
else
  shown_ratio_goal=0.5 tray_ratio_goal=0.5
fi
echo
echo "Summary, /$page pages (load at start $load_start, at end $(loadavg); $(nproc) CPUs)"
shown_median=$(printf '%s\n' "${cold_shown[@]}" | median)
echo "  start to window shown, engine not started, new data folder:  median" \
  "$shown_median ms (goal at most 500 ms: $(verdict "$shown_median" 500))"
echo "  start to window shown, data folder used by an earlier run:   median" \
  "$(printf '%s\n' "${warm_shown[@]}" | median) ms"
echo "  first navigation (click to first request; engine start), new folder:  median" \
  "$(printf '%s\n' "${cold_nav[@]}" | median) ms"
echo "  first navigation (click to first request; engine start), used folder: median" \
  "$(printf '%s\n' "${warm_nav[@]}" | median) ms"
pss_line() {  # label kB goal
  if [ -n "$chromium_pss" ]; then
    local ratio
    ratio=$(awk -v a="$2" -v c="$chromium_pss" 'BEGIN { printf "%.2f", a / c }')
    echo "  Pss, $1: lumtrell $(mib "$2"), chromium $(mib "$chromium_pss"); ratio $ratio" \
      "(goal at most $3: $(verdict "$ratio" "$3"))"
  else
    echo "  Pss, $1: lumtrell $(mib "$2")"
  fi
}
pss_line "window shown" "$app_pss" "$shown_ratio_goal"
[ -n "$tray_pss" ] && pss_line "in the tray" "$tray_pss" "$tray_ratio_goal"
cpu_goal_shown=0.1
if [ "$page" = busy ] && [ -n "$chromium_cpu" ]; then cpu_goal_shown=$chromium_cpu; fi
cpu_lines() {  # label goal values...
  local label=$1 goal=$2 r=1 p
  shift 2
  for p in "$@"; do
    echo "  CPU while the run waits, $label, window $r (${idle} s): $p % of one core" \
      "(goal at most $goal %: $(verdict "$p" "$goal"))"
    r=$((r + 1))
  done
}
cpu_lines "window shown" "$cpu_goal_shown" "${cpu_percent[@]}"
[ ${#tray_cpu[@]} -gt 0 ] && cpu_lines "in the tray" 0.1 "${tray_cpu[@]}"
[ -n "$chromium_cpu" ] && echo "  CPU of chromium with the 8 tabs (${idle} s): $chromium_cpu % of one core"
exit 0
