#!/usr/bin/env bash
# Takes the screenshots in docs/ at 100 % and 200 % scaling: the built brivela
# under Xvfb with the openbox window manager, each window opened the way a
# user does, by keys and clicks (xdotool). The 100 % shots go to
# docs/screenshots/, the 200 % ones to docs/screenshots/200/, and the main
# window at 100 % also to docs/screenshot.png for the README.
#   bash scripts/make-screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
program="$(realpath "${1:-build}")/bin/brivela"
[[ -x "$program" ]] || { echo "no $program: build first" >&2; exit 1; }
display=":${BRIVELA_SCREENSHOT_DISPLAY:-78}"
export DISPLAY="$display"
work="$(mktemp -d)"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

# The shot of the program's windows: the screen cut to the frames of every
# window of class brivela.Brivela.
shoot() {
  local file="$1" box
  sleep 1.5
  box="$(wmctrl -lGx | awk '$7 == "brivela.Brivela" {print $1}' | while read -r id; do
    # The window's inside, widened by the frame the window manager drew.
    read -r l r t b < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    xwininfo -id "$id" 2>/dev/null | awk -v l="${l:-0}" -v r="${r:-0}" -v t="${t:-0}" -v b="${b:-0}" '
      /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF}
      END {print x - l, y - t, x + w + r, y + h + b}'
  done | awk 'NR == 1 {x0=$1; y0=$2; x1=$3; y1=$4}
    {if ($1 < x0) x0=$1; if ($2 < y0) y0=$2; if ($3 > x1) x1=$3; if ($4 > y1) y1=$4}
    END {printf "%dx%d+%d+%d", x1 - x0, y1 - y0, x0, y0}')"
  import -window root -crop "$box" +repage "$file"
  echo "$file ($box)"
}

for scale in 1 2; do
  out=docs/screenshots
  ((scale == 1)) || out=docs/screenshots/200
  mkdir -p "$out"
  Xvfb "$display" -screen 0 $((1024 * scale))x$((768 * scale))x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [[ -S "/tmp/.X11-unix/X${display#:}" ]] && break; sleep 0.1; done
  openbox >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
  XDG_CONFIG_HOME="$work/config-$scale" XDG_RUNTIME_DIR="$work" QT_SCALE_FACTOR="$scale" "$program" &
  app=$!
  pids+=("$app")
  for _ in $(seq 100); do wmctrl -lx | grep -q brivela.Brivela && break; sleep 0.1; done
  window="$(xdotool search --sync --classname brivela | head -1)"
  xdotool windowactivate --sync "$window"
  read -r wx wy < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {print x, $NF}')

  shoot "$out/main.png"
  ((scale == 1)) && cp "$out/main.png" docs/screenshot.png
  xdotool key alt+g s; shoot "$out/smiley.png"; xdotool key Return
  xdotool key alt+g e; shoot "$out/extensions.png"; xdotool key Escape
  # The laughing face at the bottom left shows an anecdote.
  xdotool mousemove $((wx + 45 * scale)) $((wy + 449 * scale)) click 1; shoot "$out/anecdote.png"; xdotool key Return
  xdotool mousemove 0 0
  xdotool key alt+h Return; shoot "$out/advertising.png"; xdotool key Escape
  xdotool key alt+h b; shoot "$out/about.png"; xdotool key Return
  # Find in descriptions with a query typed, then a misspelt search.
  xdotool key ctrl+shift+f; sleep 0.5; xdotool type --delay 250 'видеокарты'; shoot "$out/find.png"
  xdotool key Escape; sleep 0.5
  xdotool key ctrl+f; xdotool type --delay 250 'видуха'; shoot "$out/suggestions.png"
  sleep 0.5

  wmctrl -x -c brivela.Brivela
  wait "$app" || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  pids=()
  sleep 1
done
