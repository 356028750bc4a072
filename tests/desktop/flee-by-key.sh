#!/usr/bin/env bash
# Under a real X server with a window manager: a fight whose rules allow a
# flight from round 1 on; Ctrl+F pressed in a field during the first round
# flees before the second, with the flight's wound of 2, and the result can
# be carried over. What the window holds is read back from the hero file.
#
#   flee-by-key.sh PATH/TO/fehdomat
set -euo pipefail
program=$1
source "$(dirname "$0")/xsession.sh"

hero=$workdir/held.fehdomat
hero_file "$hero" 100 0 false 40
# Flucht ab Runde 1, as a file of format 3 keeps it.
sed -i -e 's/"version": 1/"sonderregeln": {\n        "endetNachRunden": "",\n        "fluchtAbRunde": "1",\n        "heldGehtZuBodenBeiStaerke": "",\n        "monsterGibtAufBeiStaerke": "",\n        "niederlageNachVerlorenenRunden": "",\n        "siegNachGewonnenenRunden": ""\n    },\n    "version": 3/' "$hero"
press() { xdotool key --clearmodifiers "$@"; sleep 0.3; }

open_hero "$program" "$hero"
press ctrl+Return # KAMPF; the focus stays in "Neues Monster"
press ctrl+f
carried_over "$hero" 98 || true
if grep -q '"staerke": "98"' "$hero"; then
  echo "ok: Ctrl+F fled before the next round, with the wound of 2, carried over"
  exit 0
fi
echo "FAIL: no flight carried over"
grep '"staerke"' "$hero"
cat "$workdir/out"
exit 1
