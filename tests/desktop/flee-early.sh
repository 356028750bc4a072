#!/usr/bin/env bash
# Under a real X server with a window manager: "Flucht nach Runde 1" (kept as
# before round 2) in a visible fight; Ctrl+F pressed the moment round 1 begins
# is taken, not ignored: round 1 is fought, the hero flees before round 2
# with the flight's wound of 2, and the result can be carried over.
#
#   flee-early.sh PATH/TO/fehdomat
set -euo pipefail
program=$1
source "$(dirname "$0")/xsession.sh"

hero=$workdir/held.fehdomat
hero_file "$hero" 100 0 false 40
# No luck question (Mindestglück above the Glück); the flight from round 1's end on.
sed -i -e 's/"mindestglueck": "6"/"mindestglueck": "99"/' \
  -e 's/"version": 1/"sonderregeln": {\n        "endetNachRunden": "",\n        "fluchtAbRunde": "2",\n        "heldGehtZuBodenBeiStaerke": "",\n        "monsterGibtAufBeiStaerke": "",\n        "niederlageNachVerlorenenRunden": "",\n        "siegNachGewonnenenRunden": ""\n    },\n    "version": 3/' "$hero"

open_hero "$program" "$hero"
xdotool key --clearmodifiers ctrl+Return # KAMPF; the focus stays in "Neues Monster"
xdotool key --clearmodifiers ctrl+f      # at once: round 1 has only begun
sleep 0.3
carried_over "$hero" 98 || true
if grep -q '"staerke": "98"' "$hero"; then
  echo "ok: Ctrl+F at round 1's start fled before round 2, with the wound of 2, carried over"
  exit 0
fi
echo "FAIL: no flight carried over"
grep '"staerke"' "$hero"
cat "$workdir/out"
exit 1
