#!/usr/bin/env bash
# Checks what the build in $1 installs and packages: `cmake --install` into a
# temporary prefix gives exactly the program, the desktop entry, the
# metainfo and the icons; the Debian package holds the same and its
# unpacked program tells its version.
set -euo pipefail
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expected="bin/fehdomat
share/applications/de.morvaheim.Fehdomat.desktop
share/doc/fehdomat/copyright
share/icons/hicolor/128x128/apps/de.morvaheim.Fehdomat.png
share/icons/hicolor/16x16/apps/de.morvaheim.Fehdomat.png
share/icons/hicolor/24x24/apps/de.morvaheim.Fehdomat.png
share/icons/hicolor/256x256/apps/de.morvaheim.Fehdomat.png
share/icons/hicolor/32x32/apps/de.morvaheim.Fehdomat.png
share/icons/hicolor/48x48/apps/de.morvaheim.Fehdomat.png
share/icons/hicolor/64x64/apps/de.morvaheim.Fehdomat.png
share/icons/hicolor/scalable/apps/de.morvaheim.Fehdomat.svg
share/metainfo/de.morvaheim.Fehdomat.metainfo.xml
share/mime/packages/de.morvaheim.Fehdomat.xml"

cmake --install "$build" --prefix "$work/prefix" >/dev/null
installed=$(cd "$work/prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
if [ "$installed" != "$(echo "$expected" | LC_ALL=C sort)" ]; then
  echo "cmake --install put other files than expected:"
  diff <(echo "$expected" | LC_ALL=C sort) <(echo "$installed") || true
  exit 1
fi
echo "ok: cmake --install gives the $(echo "$installed" | wc -l) expected files"

package=$(ls "$build"/fehdomat_*_amd64.deb)
dpkg-deb -x "$package" "$work/unpacked"
packaged=$(cd "$work/unpacked/usr" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$packaged" = "$installed" ] || { echo "the package holds other files than cmake --install"; exit 1; }
version=$(env -u DISPLAY QT_QPA_PLATFORM=offscreen "$work/unpacked/usr/bin/fehdomat" --version)
[ "$version" = "Fehdomat $(dpkg-deb -f "$package" Version)" ] || { echo "unexpected version output: $version"; exit 1; }
echo "ok: $(basename "$package") unpacked says: $version"
