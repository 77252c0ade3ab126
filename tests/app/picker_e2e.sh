#!/usr/bin/env bash
# The picker end to end: the real program under its own Xvfb, driven by
# xdotool, the clipboard read with xclip. Typing a hex colour updates the RGB
# row, Ctrl+C copies a field, dragging moves a list item; without DISPLAY the
# program says it needs X11.
set -euo pipefail
program="$1"
for tool in Xvfb xdotool xclip; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
prog_pid=""
cleanup() {
  [ -n "$prog_pid" ] && kill "$prog_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Without a display: a clear message and exit code 1.
set +e
message=$(env -u DISPLAY HOME="$work" "$program" 2>&1)
code=$?
set -e
[ "$code" -eq 1 ] || { echo "FAIL: exit code $code without DISPLAY"; exit 1; }
grep -q "X11" <<<"$message" || { echo "FAIL: no X11 message: $message"; exit 1; }

# A free display number, and Xvfb on it (depth 24).
display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "FAIL: no free display"; exit 1; }
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

mkdir -p "$work/home/.config" "$work/runtime"
chmod 700 "$work/runtime"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" "$program" \
  >"$work/log" 2>&1 &
prog_pid=$!

# The main window is the program's visible window of at least its minimum
# height (the splash picture is smaller); the splash closes after 2.5 s.
window=""
for _ in $(seq 600); do
  for w in $(xdotool search --onlyvisible --class tinkola 2>/dev/null || true); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    if [ "$HEIGHT" -ge 450 ]; then window=$w; break; fi
  done
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "FAIL: no window"
  cat "$work/log"
  for w in $(xdotool search --class tinkola 2>/dev/null || true); do xdotool getwindowgeometry "$w"; done
  kill -0 "$prog_pid" 2>/dev/null || echo "the program has ended"
  exit 1
fi
sleep 3
eval "$(xdotool getwindowgeometry --shell "$window")"

# The value rows sit at the bottom of the window: HEX 266 and RGB 239 pixels above it.
xdotool mousemove --window "$window" 232 $((HEIGHT - 266)) click 1
sleep 0.2
xdotool key ctrl+a
xdotool type --delay 20 ff8000
sleep 0.3
xdotool mousemove --window "$window" 224 $((HEIGHT - 239)) click 1
sleep 0.2
xdotool key ctrl+c
sleep 0.3
copied=$(xclip -o -selection clipboard 2>/dev/null || true)
[ "$copied" = "128" ] || { echo "FAIL: the G field copied '$copied', not 128"; exit 1; }
# The list starts with white, then black (current), below the menu bar and
# the list's titled group box (black's row is 85 pixels down). Dragging black above
# white moves it; Down then makes white current, whose text Ctrl+C copies.
xdotool mousemove --window "$window" $((WIDTH - 107)) 85 mousedown 1
sleep 0.2
for y in 82 78 74 70 66 64; do xdotool mousemove --window "$window" $((WIDTH - 105)) "$y"; sleep 0.1; done
xdotool mouseup 1
sleep 0.3
xdotool key Down
sleep 0.2
xdotool key ctrl+c
sleep 0.3
copied=$(xclip -o -selection clipboard 2>/dev/null || true)
[ "$copied" = "#FFFFFF" ] || { echo "FAIL: after the drag the item below the first is '$copied', not #FFFFFF"; exit 1; }
echo "2 passed, 0 failed"
