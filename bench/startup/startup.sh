#!/usr/bin/env bash
# Start-up under X: from launching a program to its window being shown (mapped) on an Xvfb
# display of its own, and its memory once idle; Kestrane beside the smallest program on the same
# layer (bench_empty_dialog) and an X toolkit program (xmessage). Prints details, then RESULT
# lines for bench/run.
#   bench/startup/startup.sh <build dir> [runs]
set -euo pipefail
build=$1
runs=${2:-5}
watch=$build/bench/startup/kd_startwatch
idle_ms=1500

for tool in Xvfb "$watch"; do
  command -v "$tool" >/dev/null || { echo "startup: $tool is missing" >&2; exit 1; }
done

tmp=$(mktemp -d)
Xvfb -displayfd 5 -nolisten tcp -screen 0 1280x1024x24 5>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$tmp"' EXIT
for _ in $(seq 100); do
  [[ -s $tmp/display ]] && break
  sleep 0.05
done
[[ -s $tmp/display ]] || { echo "startup: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(<"$tmp/display")
# The programs pick the X platform themselves; no session bus, as on a bare display.
unset QT_QPA_PLATFORM WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

# measure <label> <window name> <program> [arguments...]: one cold run, then `runs` more.
measure() {
  local label=$1 name=$2
  shift 2
  "$watch" "$name" "$idle_ms" "$@" >"$tmp/$label.cold"
  : >"$tmp/$label"
  for _ in $(seq "$runs"); do
    "$watch" "$name" "$idle_ms" "$@" >>"$tmp/$label"
  done
}

measure kestrane "Kestrane version 0.8.0" "$build/server/kestrane"
measure empty "Empty dialog" "$build/bench/startup/bench_empty_dialog"
if command -v xmessage >/dev/null; then
  measure xmessage "Start-up reference" xmessage -title "Start-up reference" "Nothing here."
fi

# field <label> <name>: that figure of every run, one a line
field() { awk -v name="$2" '{ for (i = 1; i < NF; i += 2) if ($i == name) print $(i + 1) }' "$tmp/$1"; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print 0; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
maximum() { sort -n | tail -1; }

for label in kestrane empty xmessage; do
  [[ -f $tmp/$label ]] || continue
  printf '%-9s shown after %s ms (cold first run: %s ms); idle RSS %s KB, CPU to idle %s ms\n' "$label" \
    "$(field "$label" shown_ms | paste -sd' ')" "$(field "$label.cold" shown_ms)" \
    "$(field "$label" rss_kb | median)" "$(field "$label" cpu_ms | median)"
done

ours=$(field kestrane shown_ms | median)
worst=$(field kestrane shown_ms | maximum)
ref=$(field empty shown_ms | median)
rss=$(field kestrane rss_kb | median)
ref_rss=$(field empty rss_kb | median)
awk -v o="$ours" -v w="$worst" -v r="$ref" -v n="$runs" 'BEGIN {
  printf "RESULT\tStart-up: launch to window shown (ms, median of %d)\t%.0f (max %.0f)\tempty dialog %.0f\t%.2f\t<= 200\t%s\n",
    n, o, w, r, (r > 0 ? o / r : 0), (o <= 200 ? "yes" : "NO") }'
awk -v o="$rss" -v r="$ref_rss" 'BEGIN {
  printf "RESULT\tStart-up: idle RSS (MB)\t%.1f\tempty dialog %.1f\t%.2f\t<= 40\t%s\n",
    o / 1024, r / 1024, (r > 0 ? o / r : 0), (o / 1024 <= 40 ? "yes" : "NO") }'
if [[ -f $tmp/xmessage ]]; then
  awk -v o="$ours" -v r="$(field xmessage shown_ms | median)" -v m="$rss" -v x="$(field xmessage rss_kb | median)" 'BEGIN {
    printf "RESULT\tStart-up: shown (ms) / idle RSS (MB), beside xmessage (Xaw)\t%.0f / %.1f\txmessage %.0f / %.1f\t%.2f / %.2f\t-\t-\n",
      o, m / 1024, r, x / 1024, (r > 0 ? o / r : 0), (x > 0 ? m / x : 0) }'
fi
