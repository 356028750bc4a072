#!/usr/bin/env bash
# Under a real X server with a window manager: Escape in an item's in-place
# editor, while a fight runs, ends that edit only. The fight plays on to its
# victory (its result can then be carried over) and the item keeps its name.
# What the window holds is read back from the hero file after Ctrl+S.
#
#   escape-in-item-editor.sh PATH/TO/fehdomat
set -euo pipefail
program=$1
source "$(dirname "$0")/xsession.sh"

failed=0
fail() { echo "FAIL: $*"; failed=1; }
ok() { echo "ok: $*"; }

# Hero 100/100 losing one point every round, not "schnell"; one monster 8/0:
# four rounds with their dice; the last ends the fight before its round
# damage, so the hero ends with Stärke 97.
hero=$workdir/held.fehdomat
hero_file "$hero" 100 1 false 8
press() { xdotool key --clearmodifiers "$@"; sleep 0.3; }

open_hero "$program" "$hero"

# An item through the tab "Vorrat": from Gold, the list, then the new name.
press alt+v
press alt+o
press Tab Tab
xdotool type --delay 30 Laterne
press Return
press ctrl+s
grep -q '"Laterne"' "$hero" && ok "the item was added" || fail "the item was not added"

press ctrl+Return # KAMPF
sleep 1
# Back to the list, into the item's editor; typed, then Escape.
press shift+Tab
press Home F2
xdotool type --delay 30 Fackel
press Escape
# The result is carried over once the fight has ended (refused before).
carried_over "$hero" 97 || true
grep -q '"Laterne"' "$hero" && ! grep -q Fackel "$hero" && ok "Escape ended the edit only: the item keeps its name" ||
  fail "the item's name: $(grep -A2 '"gegenstaende"' "$hero" | tr -d '\n')"
grep -q '"staerke": "97"' "$hero" && ok "the fight played on to its victory and was carried over" ||
  { fail "the fight did not end in victory"; cat "$hero"; }
[ "$failed" = 0 ] || cat "$workdir/out"
exit $failed
