#!/usr/bin/env bash
# Checks the hero file's MIME type: the shared-mime-info database takes it
# without complaint, and a .fehdomat file is then recognised as
# application/x-fehdomat-held (as a file manager would ask, through GIO).
set -euo pipefail
xml=${1:-data/de.morvaheim.Fehdomat.mime.xml}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/share/mime/packages"
cp "$xml" "$work/share/mime/packages/de.morvaheim.Fehdomat.xml"
xmllint --noout "$xml"
complaints=$(XDG_DATA_DIRS="$work/share:/usr/share" update-mime-database "$work/share/mime" 2>&1 || echo "update-mime-database failed")
[ -z "$complaints" ] || { echo "$complaints"; exit 1; }
echo '{"format": "fehdomat-held", "version": 1}' > "$work/held.fehdomat"
type=$(XDG_DATA_DIRS="$work/share:/usr/share" XDG_DATA_HOME="$work/none" \
       gio info -a standard::content-type "$work/held.fehdomat" | sed -n 's/^ *standard::content-type: //p')
[ "$type" = "application/x-fehdomat-held" ] || { echo "a .fehdomat file reads as '$type'"; exit 1; }
echo "ok: .fehdomat files are application/x-fehdomat-held"
