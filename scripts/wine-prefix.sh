#!/usr/bin/env bash
# Makes the build's Wine prefix: no Mono or Gecko prompts, 宋体/SimSun/NSimSun
# mapped to a Debian CJK font, and web addresses handed to xdg-open (which
# the tests replace by a recorder first in PATH).
# The prefix's stamp holds a digest of the settings it was given, so that a
# change to them (or to how they are written) makes the prefix again by
# itself: a prefix stamped with other settings gets these.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"
stamp=$WINEPREFIX/.morvane-settings
font="WenQuanYi Micro Hei"
reg=$(mktemp --suffix=.reg)
trap 'rm -f "$reg" "$reg.u16"' EXIT
cat > "$reg" <<REG
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]
"宋体"="$font"
"SimSun"="$font"
"NSimSun"="$font"
"新宋体"="$font"

[HKEY_CURRENT_USER\\Software\\Wine\\WineBrowser]
"Browsers"="xdg-open"

[HKEY_CURRENT_USER\\Software\\Wine\\DllOverrides]
"mscoree"=""
"mshtml"=""
REG
settings=$(cat "$reg" "$0" | sha256sum | cut -d' ' -f1)
[ -f "$stamp" ] && [ "$(cat "$stamp")" = "$settings" ] && exit 0
mkdir -p "$WINEPREFIX"
[ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1
# regedit reads both forms; the UTF-16 one keeps the Chinese names intact.
python3 - "$reg" "$reg.u16" <<'PY'
import sys
text = open(sys.argv[1], encoding='utf-8').read().replace('REGEDIT4', 'Windows Registry Editor Version 5.00')
open(sys.argv[2], 'wb').write(b'\xff\xfe' + text.replace('\n', '\r\n').encode('utf-16-le'))
PY
wine regedit /S "$(winepath -w "$reg.u16")" >/dev/null 2>&1
# Let the server write the registry out as it ends. A server that stays
# (a test run of this prefix going on) is not this script's to end: its
# programs see the settings now, and it writes them out when it ends.
timeout 60 wineserver -w ||
  echo "wine-prefix: $WINEPREFIX's wineserver is still running; it writes the settings out when it ends" >&2
echo "$settings" >"$stamp"
