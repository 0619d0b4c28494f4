#!/usr/bin/env bash
# The committed catalogue source is what its generator makes of the real
# font names, byte for byte: no row was edited by hand, and the generator's
# own checks pass on it (the catalogue's shape, and no made-up name where a
# real one would have fitted). The real names sit beside a clone, not in it;
# without them the test is skipped, as the build never needs them.
# Usage: generated_source.sh <source tree> <work folder>
set -euo pipefail
root=${1:?usage: generated_source.sh <source tree> <work folder>}
work=${2:?}
generator="$root/tools/catalogue/make_fonts_tsv.py"

if ! names=$(python3 "$generator" --find-names 2>&1); then
  echo "skipped: $names"
  exit 77
fi
mkdir -p "$work"
made="$work/fonts.tsv"
rm -f "$made"
python3 "$generator" --names "$names" --output "$made"
if ! cmp -s "$made" "$root/resources/catalogue/fonts.tsv"; then
  echo "resources/catalogue/fonts.tsv is not what $generator makes of $names:"
  diff "$root/resources/catalogue/fonts.tsv" "$made" | head -n 20
  exit 1
fi
echo "fonts.tsv is the generator's output from $names"
