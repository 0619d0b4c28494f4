#!/usr/bin/env bash
# Installs what building and testing need on Debian 12. A second run installs nothing.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${MORVANE_BUILD:-$here/build}
mkdir -p "$build"

packages=(
  cmake g++ clang clang-format make pkg-config git dpkg-dev locales
  mingw-w64 wine wine32 wine64 xvfb xdotool x11-utils imagemagick
  fonts-wqy-microhei mdbtools mdbtools-dev libjpeg62-turbo-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
)
# Node.js brings npm with it on some machines; Debian splits them.
command -v npm >/dev/null || packages+=(nodejs npm)
missing=()
dpkg --print-foreign-architectures | grep -qx i386 || { dpkg --add-architecture i386; need_update=1; }
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Source packages come from deb-src entries; add them where the image lacks them.
if ! grep -rqs 'deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -i 's/^Types: deb$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >> /etc/apt/sources.list
  fi
  need_update=1
fi
if [ ${#missing[@]} -gt 0 ] || [ -n "${need_update:-}" ]; then
  apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# Wine runs the program in the zh_CN locale, as on a Chinese Windows; Wine
# needs the system's locale of that name to read and write file names.
if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
fi

# An independent Jet reader for the tests and benchmarks.
if [ ! -f "$build/node/node_modules/mdb-reader/package.json" ]; then
  mkdir -p "$build/node"
  (cd "$build/node" && npm install --silent --no-audit --no-fund mdb-reader@3 >/dev/null)
fi

# An independent DWG reader for the drawing reader's tests (GPL; the tests
# run it in node, the program never links it).
if [ ! -f "$build/node/node_modules/@mlightcad/libredwg-web/package.json" ]; then
  mkdir -p "$build/node"
  (cd "$build/node" && npm install --silent --no-audit --no-fund @mlightcad/libredwg-web@0.7 >/dev/null)
fi

# An independent SHX reader for the font check's tests (MIT; the tests run
# it in node, the program never links it).
if [ ! -f "$build/node/node_modules/@mlightcad/shx-parser/package.json" ]; then
  mkdir -p "$build/node"
  (cd "$build/node" && npm install --silent --no-audit --no-fund @mlightcad/shx-parser@1.4 >/dev/null)
fi

# libjpeg for the cross builds, from Debian's own source package.
"$here/scripts/build-libjpeg.sh" i686-w64-mingw32
"$here/scripts/build-libjpeg.sh" x86_64-w64-mingw32
