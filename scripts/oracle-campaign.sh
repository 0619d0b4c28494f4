#!/usr/bin/env bash
# Reads mutated catalogues three ways and compares the rows: ours (the
# program's road, through the connection string and the full listing),
# mdbtools' mdb-export and mdb-reader (tests/support/mdb_reader.mjs). The
# fuzz campaign (fuzz-campaign.sh) asks that nothing crashes; this one asks
# that where all three readers take a file, ours gives the rows they give.
#
# Usage: oracle-campaign.sh [-n FILES] [-j PROCESSES] [-s SEED]
#   -n  mutated catalogues (default 20000)
#   -j  processes at once (default $MORVANE_FUZZ_JOBS, else 4)
#   -s  the mutator's seed (default 1); the same seed plants the same faults
#
# The mutator (scripts/oracle_campaign.py) knows the built catalogue's pages
# and plants one to three faults in each copy: row slots, their flags and
# moved rows, a row's fields, texts, the usage map, page owners, types and
# row counts, the table definition's fields, whole pages, a cut. Our side
# runs in the sanitizer tree, so a memory fault on the way stops it too. At
# the end a table gives how many files each reader took, how many all three
# took and agreed on, and every disagreement by kind and by what was
# planted; up to a dozen files of each are kept in
# build/oracle/disagreements with notes.tsv saying what each one is.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${MORVANE_BUILD:-$here/build}
files=20000 processes=${MORVANE_FUZZ_JOBS:-4} seed=1
while getopts "n:j:s:h" option; do
  case $option in
    n) files=$OPTARG ;;
    j) processes=$OPTARG ;;
    s) seed=$OPTARG ;;
    *) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2 ;;
  esac
done
[[ $files =~ ^[1-9][0-9]*$ && $processes =~ ^[1-9][0-9]*$ && $seed =~ ^[0-9]+$ ]] || {
  echo "oracle-campaign: -n, -j and -s take whole numbers" >&2; exit 2; }

MORVANE_TARGET=catalogue_rows "$here/scripts/build.sh" san
modules=$build/node/node_modules
[ -f "$modules/mdb-reader/package.json" ] || { echo "oracle-campaign: no mdb-reader in $modules (scripts/setup.sh installs it)" >&2; exit 1; }
command -v mdb-export >/dev/null || { echo "oracle-campaign: no mdb-export (mdbtools)" >&2; exit 1; }
catalogue=$build/san/catalogue/mrvn.mdb
[ -f "$catalogue" ] || MORVANE_TARGET=catalogue_database "$here/scripts/build.sh" san

# A copy, so that a build meanwhile does not pull the program from under the campaign.
mkdir -p "$build/oracle"
cp "$build/san/tests/query/catalogue_rows" "$build/oracle/catalogue_rows"
exec python3 "$here/scripts/oracle_campaign.py" "$catalogue" "$build/oracle" "$build/oracle/catalogue_rows" \
  "$modules" "$here/tests/support/mdb_reader.mjs" "$files" "$processes" "$seed"
