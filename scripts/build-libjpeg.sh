#!/usr/bin/env bash
# Cross-builds libjpeg-turbo for one mingw triple from Debian's source package;
# the result is cached in the build folder.
set -euo pipefail
triple=$1
here=$(cd "$(dirname "$0")/.." && pwd)
build=${MORVANE_BUILD:-$here/build}
prefix=$build/deps/$triple
# The library is built again when the settings that every build for the
# program shares change.
shared=$here/cmake/i686-unwind.cmake
stamp=$prefix/lib/.settings-$(sha1sum <"$shared" | cut -c1-12)
[ -f "$prefix/lib/libjpeg.a" ] && [ -f "$stamp" ] && exit 0

src=$build/deps/src
mkdir -p "$src"
if ! ls -d "$src"/libjpeg-turbo-*/ >/dev/null 2>&1; then
  (cd "$src" && apt-get source -qq libjpeg-turbo >/dev/null 2>&1)
fi
dir=$(ls -d "$src"/libjpeg-turbo-*/ | head -n 1)
case $triple in
  i686-*) tc=$here/cmake/toolchain-i686-w64-mingw32.cmake ;;
  *) tc=$here/cmake/toolchain-x86_64-w64-mingw32.cmake ;;
esac
work=$build/deps/work-$triple
rm -rf "$work"
cmake -S "$dir" -B "$work" -DCMAKE_TOOLCHAIN_FILE="$tc" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PROJECT_INCLUDE="$shared" \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
  -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF >/dev/null
cmake --build "$work" --target jpeg-static -j"$(nproc)" >/dev/null
mkdir -p "$prefix/lib" "$prefix/include"
cp "$work"/libjpeg.a "$prefix/lib/"
rm -f "$prefix"/lib/.settings-*
touch "$stamp"
cp "$dir"/jpeglib.h "$dir"/jmorecfg.h "$dir"/jerror.h "$work"/jconfig.h "$prefix/include/"
echo "libjpeg for $triple in $prefix"
