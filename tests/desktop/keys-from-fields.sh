#!/usr/bin/env bash
# Under a real X server with a window manager, where a line edit has X11's
# own key bindings (Ctrl+U there deletes the line): every menu shortcut
# pressed in a field does what the menu says and leaves the field alone;
# undo and redo stay the field's own there.
# What the window holds is read back from the hero file after Ctrl+S.
# Also: the command line's Qt options and --help-all without a display.
#
#   keys-from-fields.sh PATH/TO/fehdomat
set -euo pipefail
program=$1

failed=0
fail() { echo "FAIL: $*"; failed=1; }
ok() { echo "ok: $*"; }

# Without a display first.
if out=$(env -u DISPLAY -u QT_QPA_PLATFORM "$program" --help-all 2>&1) && grep -q -- '-platform' <<<"$out" &&
   grep -q 'Heldendatei' <<<"$out"; then
  ok "--help-all without a display lists Qt's options"
else
  fail "--help-all without a display: $out"
fi
if out=$(env -u DISPLAY -u QT_QPA_PLATFORM "$program" -platform offscreen --version 2>&1) && grep -q '^Fehdomat ' <<<"$out"; then
  ok "-platform offscreen --version"
else
  fail "-platform offscreen --version: $out"
fi

source "$(dirname "$0")/xsession.sh"
command -v xwd >/dev/null || { echo "missing xwd"; exit 1; }

# Hero 2000/100 losing one point every round, luck 9 (unticked), "schnell";
# one monster 3/0: the hero wins every round, and ends below 2000.
hero=$workdir/held.fehdomat
hero_file "$hero" 2000 1 true 3

# A value of the saved file: field hero|monster, key.
saved() {
  local part=$1 key=$2
  if [ "$part" = hero ]; then
    sed -n '/"held"/,/}/p' "$hero" | grep "\"$key\"" | sed 's/.*: "\(.*\)".*/\1/'
  else
    sed -n '/"monster"/,$p' "$hero" | grep "\"$key\"" | sed 's/.*: "\(.*\)".*/\1/'
  fi
}
press() { xdotool key --clearmodifiers "$@"; sleep 0.3; }
save() { press ctrl+s; }
# The status bar's pixels: the last 18 rows of the window.
status_bar() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$main")"
  xwd -silent -id "$main" | tail -c $((18 * WIDTH * 4)) | md5sum
}

check() { # what, then a test
  local what=$1; shift
  if "$@"; then ok "$what"; else fail "$what (held: $(saved hero staerke)/$(saved hero glueck), monster: $(saved monster staerke))"; fi
}
below() { [ -n "$1" ] && [ "$1" -lt "$2" ]; }

open_hero "$program" "$hero"

# From "Neues Monster", where the focus starts: the mode, then the monster's Stärke.
press Tab Tab
press ctrl+Return
sleep 1
press ctrl+u
save
first=$(saved hero staerke)
check "Ctrl+U from a monster field carries the result over and keeps the field" \
  eval 'below "$first" 2000 && [ "$(saved monster staerke)" = 3 ]'

# The row's Gewandheit, Extraschaden and tick, then the hero's Stärke.
press Tab Tab Tab Tab
press ctrl+Return
sleep 1
press ctrl+u
save
check "Ctrl+U from the hero's Stärke field carries the result over" below "$(saved hero staerke)" "$first"
carried=$(saved hero staerke)

# Ctrl+Z inside a field undoes its typing; outside the fields it takes back
# the carry-over, and Ctrl+Shift+Z does it again.
press End 7
press ctrl+z
save
check "Ctrl+Z in a field undoes the typing only" eval '[ "$(saved hero staerke)" = "$carried" ]'
press Tab Tab Tab Tab # to the "Glück:" box
press ctrl+z
save
check "Ctrl+Z outside the fields takes the carry-over back" eval '[ "$(saved hero staerke)" = "$first" ]'
press ctrl+shift+z
save
check "Ctrl+Shift+Z carries it over again" eval '[ "$(saved hero staerke)" = "$carried" ]'
press shift+Tab shift+Tab shift+Tab shift+Tab # back to the hero's Stärke

press ctrl+l
save
check "Ctrl+L from a field tests luck (9 becomes 8)" eval '[ "$(saved hero glueck)" = 8 ]'

for keys in ctrl+1 ctrl+2; do
  before=$(status_bar)
  press "$keys"
  sleep 0.2
  check "$keys from a field rolls (the status bar says so)" eval '[ "$(status_bar)" != "$before" ]'
  save
done
check "the rolls left the field alone" below "$(saved hero staerke)" "$first"

press ctrl+o
if window_named '^Held öffnen$' >/dev/null; then ok "Ctrl+O from a field opens the file dialog"; else fail "Ctrl+O from a field"; fi
press Escape
press ctrl+shift+s
if window_named '^Held speichern unter$' >/dev/null; then ok "Ctrl+Shift+S from a field asks where to save"; else fail "Ctrl+Shift+S from a field"; fi
press Escape

press ctrl+n
save
check "Ctrl+N from a field leaves one empty monster row" \
  eval '[ "$(saved monster staerke)" = "" ] && [ "$(grep -c "\"staerke\"" "$hero")" = 2 ]'

# Ctrl+B from a field hides the Abenteuerblatt, whose keys then rest: Alt+V
# and Alt+O reach no Gold, and the digits stay in the field. Again, it shows.
press ctrl+b
press alt+v
press alt+o
xdotool type --delay 50 55
save
check "Ctrl+B from a field hides the Abenteuerblatt" \
  eval '! grep -q "\"gold\": 55" "$hero" && [ "$(saved monster staerke)" = 55 ]'
press ctrl+z
press ctrl+b

# The adventure sheet's Gold, typed without Enter or Tab: what shows is what
# Ctrl+S saves, and Ctrl+Q asks for it before it ends.
press alt+v # the tab "Vorrat"
press alt+o # its field "Gold"
press ctrl+a
xdotool type --delay 50 77
save
check "Gold typed and saved at once is in the file" grep -q '"gold": 77' "$hero"
press ctrl+a
xdotool type --delay 50 78
press ctrl+q
if question=$(window_named '^Fehdomat$'); then
  ok "Ctrl+Q with Gold typed asks to save"
  xdotool windowactivate --sync "$question"
  press alt+s
else
  fail "Ctrl+Q with Gold typed did not ask"
fi
for _ in $(seq 500); do kill -0 "$app" 2>/dev/null || break; sleep 0.01; done
check "Speichern in the question keeps the Gold typed" grep -q '"gold": 78' "$hero"
if kill -0 "$app" 2>/dev/null; then
  fail "Ctrl+Q: still running"
else
  status=0; wait "$app" || status=$?
  check "Ctrl+Q ends the program (status $status)" eval '[ "$status" = 0 ]'
fi
[ "$failed" = 0 ] || cat "$workdir/out"
exit $failed
