#!/usr/bin/env bash
# Under a real X server with a window manager: a fast fight asks a luck
# question, and the main window is closed, once with its close button (as the
# window manager sends it) and once with Alt+F4 on the main window. The
# program must end with status 0 each time.
#
# And with a hero changed since it was opened: the close asks whether to save
# it, the luck question stepping aside; "Abbrechen" there (Escape) brings the
# luck question back, and the program goes on.
#
#   close-during-question.sh PATH/TO/fehdomat
set -euo pipefail
program=$1
source "$(dirname "$0")/xsession.sh"

# Hero and monster 2000/0, luck 12 from 0 ticked, "schnell": a question comes at once.
start_fight() {
  local main
  main=$(window_named '^Morvaheim \(Fehdomat\)$')
  [ -n "$main" ] || { echo "no main window" >&2; return 1; }
  xdotool windowactivate --sync "$main"
  sleep 0.2
  # Tab order from "Neues Monster": mode, the row's fields, then the hero's.
  local keys=(Tab Tab "2000" Tab "0" Tab Tab Tab "2000" Tab "0" Tab Tab Tab space Tab "12" Tab Tab Tab space Tab "0")
  for k in "${keys[@]}"; do
    case $k in
      Tab|space) xdotool key "$k" ;;
      *) xdotool type --delay 10 "$k" ;;
    esac
  done
  xdotool key alt+k
  timeout 20 xdotool search --sync --onlyvisible --name '^Fehdomat$' >/dev/null || { echo "no question" >&2; return 1; }
  echo "$main"
}

wait_exit() {
  local started=$1 status=0
  for _ in $(seq 500); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.01
  done
  if kill -0 "$app" 2>/dev/null; then
    echo "FAIL: $2: still running 5 s after the close"
    return 1
  fi
  wait "$app" || status=$?
  local ms=$(( ($(date +%s%N) - started) / 1000000 ))
  if [ "$status" -ne 0 ]; then
    echo "FAIL: $2: exit status $status"
    return 1
  fi
  echo "ok: $2: exit 0 after $ms ms"
}

failed=0
for how in "close button" "Alt+F4 on the main window"; do
  "$program" >"$workdir/out" 2>&1 &
  app=$!
  main=$(start_fight) || { echo "FAIL: $how: the question did not come"; cat "$workdir/out"; failed=1; kill "$app"; continue; }
  started=$(date +%s%N)
  if [ "$how" = "close button" ]; then
    wmctrl -i -c "$main"
  else
    xdotool windowactivate --sync "$main" key alt+F4
  fi
  wait_exit "$started" "$how" || { failed=1; cat "$workdir/out"; }
done
# The save question, and "Abbrechen" in it.
hero=$workdir/held.fehdomat
hero_file "$hero" 2000 0 true 2000
sed -i -e 's/"glueckAktiv": false/"glueckAktiv": true/' -e 's/"mindestglueck": "6"/"mindestglueck": "0"/' "$hero"
open_hero "$program" "$hero"
visible() { xdotool search --onlyvisible --name '^Fehdomat$' 2>/dev/null | sort; }
xdotool key --clearmodifiers Tab Tab End 1 # the monster's Stärke changed: 20001
xdotool key --clearmodifiers ctrl+Return
question=$(window_named '^Fehdomat$')
if [ -z "$question" ]; then
  echo "FAIL: Abbrechen: no luck question"; failed=1
else
  wmctrl -i -c "$main"
  for _ in $(seq 50); do [ "$(visible)" != "$question" ] && [ -n "$(visible)" ] && break; sleep 0.1; done
  asked=$(visible)
  if [ -z "$asked" ] || [ "$asked" = "$question" ]; then
    echo "FAIL: Abbrechen: no save question in the luck question's place (visible: $asked)"; failed=1
  else
    xdotool windowactivate --sync "$asked" key Escape
    for _ in $(seq 50); do [ "$(visible)" = "$question" ] && break; sleep 0.1; done
    if [ "$(visible)" = "$question" ] && kill -0 "$app" 2>/dev/null; then
      echo "ok: Abbrechen in the save question brings the luck question back"
    else
      echo "FAIL: Abbrechen: visible now: $(visible), running: $(kill -0 "$app" 2>/dev/null && echo yes || echo no)"; failed=1
    fi
  fi
fi
exit $failed
