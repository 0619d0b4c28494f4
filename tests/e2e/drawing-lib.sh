# Helpers for the end-to-end tests of dropped drawings: a 64-bit Wine
# prefix of the test's own (so that AutoCAD's keys can be planted in both
# views of HKLM without touching the suite's prefix), registry files
# imported into it.
# Sourced after e2e-lib.sh.

# Makes the prefix once (the suite's own set-up: fonts, browser) and points
# this shell's Wine at it.
drawing_prefix() { # folder
  export WINEPREFIX=$1
  local here
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts" && pwd)
  "$here/wine-prefix.sh"
  grep -q '^#arch=win64' "$WINEPREFIX/system.reg" || { echo "FAIL: $WINEPREFIX is not a 64-bit prefix"; return 1; }
}

# Waits for the prefix's server to end by itself, as it does a few seconds
# after the last of the test's programs, writing the registry out.
drawing_prefix_done() {
  timeout 30 wineserver -w 2>/dev/null || echo "drawing-lib: $WINEPREFIX's wineserver is still running" >&2
}

# The 64-bit regedit: it writes and reads keys where the file names them,
# "Wow6432Node" being the 32-bit view (the 32-bit one would redirect it).
wine64_loader() { command -v wine64 || echo /usr/lib/wine/wine64; }

# Imports a registry file written in UTF-8 (REGEDIT4 syntax); regedit reads
# the UTF-16 form with the Chinese names intact.
drawing_reg_import() { # file.reg
  python3 - "$1" "$1.u16" <<'PY'
import sys
text = open(sys.argv[1], encoding='utf-8').read().replace('REGEDIT4', 'Windows Registry Editor Version 5.00')
open(sys.argv[2], 'wb').write(b'\xff\xfe' + text.replace('\n', '\r\n').encode('utf-16-le'))
PY
  "$(wine64_loader)" regedit /S "$(winepath -w "$1.u16")" >/dev/null 2>&1
  rm -f "$1.u16"
}

# A key's values as regedit exports them (to compare before and after).
drawing_reg_dump() { # key
  local out
  out=$(mktemp --suffix=.reg)
  "$(wine64_loader)" regedit /E "$(winepath -w "$out")" "$1" >/dev/null 2>&1 || true
  iconv -f UTF-16LE -t UTF-8 "$out" 2>/dev/null | tr -d '\r' || true
  rm -f "$out"
}

# A Windows path as a registry file writes it (each "\" doubled).
drawing_reg_path() { # linux path
  local p
  p=$(morvane_winpath "$1")
  echo "${p//\\/\\\\}"
}

# Plants AutoCAD's keys: every key of an earlier test removed, then the
# keys given (REGEDIT4 syntax, UTF-8) on standard input.
drawing_plant_keys() { # scratch folder
  {
    printf 'REGEDIT4\n\n'
    printf '[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Autodesk]\n'
    printf '[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Autodesk]\n'
    printf '[-HKEY_CURRENT_USER\\Software\\Autodesk]\n\n'
    cat
  } > "$1/plant.reg"
  drawing_reg_import "$1/plant.reg"
}
