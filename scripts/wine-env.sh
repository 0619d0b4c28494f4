# The Wine environment of the build, sourced by every script that runs Wine:
# the build's own prefix, Wine's messages off, and no offer to install Mono
# or Gecko. A value the caller has set already is kept.
morvane_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-${MORVANE_BUILD:-$morvane_root/build}/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
