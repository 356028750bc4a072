#!/usr/bin/env bash
# Under a real X server with a window manager: "Eigene Würfel" switched on in
# the Würfel menu by keys, then a whole fight entered by the number keys,
# with a die taken back by Backspace before its roll counts. Hero and
# monster both at Gewandheit 100; the monster's first roll is 6 + 5, the
# hero's 6 + 6 after a wrong 1: only the correction wins that round. Two
# rounds won (Stärke 20 − 1 Rundenschaden after the first) are carried over and saved.
#
#   own-dice-by-keys.sh PATH/TO/fehdomat
set -euo pipefail
program=$1
source "$(dirname "$0")/xsession.sh"
export HOME=$workdir # a fresh preference, kept there

hero=$workdir/held.fehdomat
hero_file "$hero" 20 1 false 4
sed -i -e 's/"gewandheit": "0"/"gewandheit": "100"/' "$hero"
press() { xdotool key --clearmodifiers "$@"; sleep 0.3; }

open_hero "$program" "$hero"
press alt+w
press i          # "Eigene Würfel"
press ctrl+Return
press 6 5 Return # the monster: 111
press 1 BackSpace 6 6 Return # the hero: 112 after the correction
press 1 1 Return # round 2, the monster: 102
press 3 3 Return # the hero: 106; the monster is beaten
if carried_over "$hero" 19 && grep -rqs 'eigene=true' "$HOME/.config"; then
  echo "ok: a fight entered by keys, the correction counted, the preference kept"
  exit 0
fi
echo "FAIL: no victory with Stärke 19 carried over, or no preference kept"
grep '"staerke"' "$hero" || true
find "$HOME/.config" -type f -exec cat {} + 2>/dev/null || true
cat "$workdir/out"
exit 1
