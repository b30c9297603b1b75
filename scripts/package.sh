#!/usr/bin/env bash
# Builds the game and its Debian package: build/package/vantrel_<version>_<arch>.deb.
# Install it with: sudo apt install ./build/package/vantrel_*.deb
# lintian checks it (and fails the script on an error) when it is installed.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$here/build"
rm -f "$here/build/package/"vantrel_*.deb
cpack -G DEB --config "$here/build/CPackConfig.cmake" -B "$here/build/package" >/dev/null
deb=$(ls "$here/build/package/"vantrel_*.deb)
echo "$deb"
dpkg-deb -f "$deb" Package Version Installed-Size Depends
if command -v lintian >/dev/null; then
  lintian --info --fail-on error "$deb"
fi
