# Sourced by the desktop scripts: a real X server (Xvfb) with a window
# manager (openbox) for the program, torn down on exit. Sets DISPLAY and
# $workdir, a temporary folder for the script's files.
for tool in Xvfb openbox xdotool wmctrl; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done

workdir=$(mktemp -d)
cleanup() {
  kill "${app:-}" "${wm:-}" "${xvfb:-}" 2>/dev/null || true
  rm -rf "$workdir"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$workdir/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$workdir/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$workdir/display")"
openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5
# The program is run for its behaviour here; its leaks are checked offscreen.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export QT_QPA_PLATFORM=xcb

# A hero file: hero Stärke and Gewandheit 100, losing EXTRAVERLETZUNG every
# round, luck 9 (unticked), "schnell" true|false; one monster of Stärke
# MONSTER and Gewandheit 0, whom the hero beats every round.
#   hero_file PATH STAERKE EXTRAVERLETZUNG SCHNELL MONSTER
hero_file() {
  cat >"$1" <<JSON
{
    "format": "fehdomat-held",
    "held": {
        "extraschaden": "0",
        "extraverletzung": "$3",
        "gewandheit": "100",
        "glueck": "9",
        "glueckAktiv": false,
        "mindestglueck": "6",
        "schnell": $4,
        "staerke": "$2"
    },
    "kampfweise": "nacheinander",
    "monster": [
        {
            "einTreffer": false,
            "extraschaden": "0",
            "gewandheit": "0",
            "staerke": "$5"
        }
    ],
    "version": 1
}
JSON
}

# Starts PROGRAM on the hero file FILE (named held.fehdomat) and activates
# its window: sets $app and $main, or ends the script where no window comes.
#   open_hero PROGRAM FILE
open_hero() {
  "$1" "$2" >"$workdir/out" 2>&1 &
  app=$!
  main=$(window_named '^held\.fehdomat – Morvaheim \(Fehdomat\)$')
  [ -n "$main" ] || { echo "FAIL: no main window"; cat "$workdir/out"; exit 1; }
  xdotool windowactivate --sync "$main"
  sleep 0.3
}

# The id of the visible window whose title matches the pattern, waited for up to 20 s.
window_named() {
  timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -1
}

# Ctrl+U (carry the result over) and Ctrl+S, once a second for up to 30 s,
# until the hero file FILE holds Stärke VALUE; fails where it never does.
#   carried_over FILE VALUE
carried_over() {
  for _ in $(seq 30); do
    xdotool key --clearmodifiers ctrl+u; sleep 0.3
    xdotool key --clearmodifiers ctrl+s; sleep 0.3
    grep -q "\"staerke\": \"$2\"" "$1" && return 0
    sleep 1
  done
  return 1
}
