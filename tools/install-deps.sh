#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and only the missing ones.
set -euo pipefail
packages=(g++ cmake make ninja-build qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n
          libgtest-dev libgmock-dev libbenchmark-dev
          xvfb xauth openbox xdotool wmctrl x11-apps fonts-liberation
          dpkg-dev desktop-file-utils appstream shared-mime-info libglib2.0-bin libxml2-utils
          clang libclang-rt-14-dev nlohmann-json3-dev
          emscripten node-acorn chromium firefox-esr webkit2gtk-driver)
# Node.js runs the WebAssembly tests and builds the web app; any recent one
# will do (Debian's, or one installed otherwise), so Debian's is added only
# where there is none, and npm with it.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
