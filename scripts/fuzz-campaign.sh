#!/usr/bin/env bash
# Runs the long fuzzing campaign of every libFuzzer target of the sanitizer
# tree (CTest runs each of them only briefly).
#
# Usage: fuzz-campaign.sh [-n EXECUTIONS] [-j PROCESSES] [-d FOLDER] [TARGET...]
#   -n  executions per target (default 10000000)
#   -j  fuzzing processes at once, all targets together (default
#       $MORVANE_FUZZ_JOBS, else 4)
#   -d  a folder of real drawings (default $MORVANE_DRAWINGS, else none)
#       whose files seed the drawing targets, each target the ones of its
#       form: DWG files by their container family, ASCII and binary DXF
#   TARGET  only these (default: every target in build/san/fuzz-targets.txt)
#
# Each target runs with its own input limit (fuzz-targets.txt; the drawing
# targets take inputs of 1.5 MB, as large as real drawings) and a time-out of
# 10 s an input. Its memory limit there is the largest block one input may
# ask for; the process may hold 2 GiB, as the corpus held in memory grows
# with large inputs (the drawing targets cap what one input's read holds
# themselves). The real drawings are linked, never copied, into
# build/fuzz/<target>/drawings.
# Each target's executions are cut into chunks, and the chunks of all the
# targets are queued in turn to the processes, so a target that runs fast
# leaves its processes to the slow ones once it is through. The chunks of one
# target share its corpus, build/fuzz/<target>/corpus, which is kept from one
# campaign to the next; findings land in build/fuzz/<target>/findings, the
# processes' output in build/fuzz/<target>/logs. At the end a table gives,
# for each target: the executions made, the time its processes ran
# (processor seconds, summed over its chunks), the coverage of its whole
# corpus (libFuzzer's cov: edges, ft: features) and the findings (crashes,
# leaks, time-outs, out-of-memory) of this campaign. A finding is replayed
# by giving it as the only argument to the target's executable.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${MORVANE_BUILD:-$here/build}
executions=10000000
processes=${MORVANE_FUZZ_JOBS:-4}
drawings=${MORVANE_DRAWINGS:-}
while getopts "n:j:d:h" option; do
  case $option in
    n) executions=$OPTARG ;;
    j) processes=$OPTARG ;;
    d) drawings=$OPTARG ;;
    *) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[[ $executions =~ ^[1-9][0-9]*$ && $processes =~ ^[1-9][0-9]*$ ]] || {
  echo "fuzz-campaign: -n and -j take whole numbers above 0" >&2; exit 2; }

"$here/scripts/build.sh" san
list=$build/san/fuzz-targets.txt
[ -f "$list" ] || { echo "fuzz-campaign: no $list: is MORVANE_FUZZ on in build/san?" >&2; exit 1; }

declare -A binary max_len seeds rss
names=()
while IFS='|' read -r name exe len seed_dirs rss_mb; do
  [ -n "$name" ] || continue
  binary[$name]=$exe max_len[$name]=$len seeds[$name]=$seed_dirs rss[$name]=${rss_mb:-2048}
  names+=("$name")
done < "$list"
if [ $# -gt 0 ]; then
  for t in "$@"; do
    [ -n "${binary[$t]:-}" ] || { echo "fuzz-campaign: no target $t (have: ${names[*]})" >&2; exit 2; }
  done
  names=("$@")
fi

# Twenty chunks a target, none under 100,000 executions.
chunk=$(( executions / 20 ))
[ "$chunk" -ge 100000 ] || chunk=100000
[ "$chunk" -le "$executions" ] || chunk=$executions
chunks=$(( (executions + chunk - 1) / chunk ))

# Whether a real drawing is of the form a target reads: a DWG target's
# family by the version its file begins with, a DXF target's by the binary
# sentinel.
of_form() { # target file
  local start
  start=$(head -c 22 "$2" | tr -d '\0')
  case $1:$start in
    dwg_r13_fuzz:AC1012* | dwg_r13_fuzz:AC1014* | dwg_r13_fuzz:AC1015*) ;;
    dwg_r2004_fuzz:AC1018* | dwg_r2004_fuzz:AC1024* | dwg_r2004_fuzz:AC1027* | dwg_r2004_fuzz:AC1032*) ;;
    dwg_r2007_fuzz:AC1021*) ;;
    "drawing_dxf_binary_fuzz:AutoCAD Binary DXF"*) ;;
    "drawing_dxf_ascii_fuzz:AutoCAD Binary DXF"*) false ;;
    drawing_dxf_ascii_fuzz:*) [[ $2 == *.[dD][xX][fF] ]] ;;
    *) false ;;
  esac
}

campaign=$(date +%Y%m%d-%H%M%S)
for t in "${names[@]}"; do
  mkdir -p "$build/fuzz/$t/corpus" "$build/fuzz/$t/findings" "$build/fuzz/$t/logs/$campaign"
  [ -n "$drawings" ] || continue
  [ -d "$drawings" ] || { echo "fuzz-campaign: no folder $drawings" >&2; exit 2; }
  real=$build/fuzz/$t/drawings
  rm -rf "$real"
  mkdir -p "$real"
  for f in "$drawings"/*; do
    [ -f "$f" ] && of_form "$t" "$f" && ln -s "$(cd "$(dirname "$f")" && pwd)/$(basename "$f")" "$real/"
  done
  if [ -n "$(ls -A "$real")" ]; then
    seeds[$t]=${seeds[$t]:+${seeds[$t]}:}$real
    echo "fuzz-campaign: $t seeded with $(ls "$real" | wc -l) real drawings"
  fi
done

# One chunk: <target> <chunk number> <executions>.
run_chunk() {
  local t=$1 number=$2 runs=$3
  local dir=$build/fuzz/$t log=$build/fuzz/$t/logs/$campaign/chunk-$2.log
  local seed_args=()
  IFS=: read -r -a seed_args <<< "${seeds_of[$t]}"
  local start=$SECONDS
  "${binary_of[$t]}" "$dir/corpus" "${seed_args[@]}" -runs="$runs" -max_len="${len_of[$t]}" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb="${rss_of[$t]}" \
    -print_final_stats=1 -artifact_prefix="$dir/findings/" >"$log" 2>&1 || true
  echo "chunk::seconds: $(( SECONDS - start ))" >> "$log"
  echo "fuzz-campaign: $t chunk $number done ($(( SECONDS - start )) s)"
}

declare -A binary_of len_of seeds_of rss_of
for t in "${names[@]}"; do
  binary_of[$t]=${binary[$t]} len_of[$t]=${max_len[$t]} seeds_of[$t]=${seeds[$t]} rss_of[$t]=${rss[$t]}
done
export build campaign
export -f run_chunk
# Associative arrays do not cross into the processes that xargs starts; hand
# them over as definitions.
definitions=$(declare -p binary_of len_of seeds_of rss_of)
export definitions

stamp=$(mktemp)
trap 'rm -f "$stamp"' EXIT
touch "$stamp"
started=$SECONDS
echo "fuzz-campaign: ${names[*]}: $executions executions each in $chunks chunks, $processes processes at once"
for ((c = 1; c <= chunks; c++)); do
  runs=$chunk
  [ "$c" -lt "$chunks" ] || runs=$(( executions - chunk * (chunks - 1) ))
  for t in "${names[@]}"; do echo "$t $c $runs"; done
done | xargs -P "$processes" -L 1 bash -c 'eval "$definitions"; run_chunk "$@"' _
wall=$(( SECONDS - started ))

printf '\n%-22s %12s %10s %8s %8s %9s\n' target executions seconds cov ft findings
for t in "${names[@]}"; do
  logs=$build/fuzz/$t/logs/$campaign
  done_runs=$(cat "$logs"/chunk-*.log | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{ s += $1 } END { print s + 0 }')
  seconds=$(cat "$logs"/chunk-*.log | sed -n 's/^chunk::seconds: *//p' | awk '{ s += $1 } END { print s + 0 }')
  # The coverage of the whole corpus, as one process loading it sees it.
  IFS=: read -r -a seed_args <<< "${seeds[$t]}"
  inited=$("${binary[$t]}" "$build/fuzz/$t/corpus" "${seed_args[@]}" -runs=0 -max_len="${max_len[$t]}" 2>&1 |
           grep -E '(INITED|DONE) ' | tail -1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<< "$inited")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<< "$inited")
  findings=$(find "$build/fuzz/$t/findings" -type f -newer "$stamp" | wc -l)
  printf '%-22s %12s %10s %8s %8s %9s\n' "$t" "${done_runs:-0}" "${seconds:-0}" "${cov:-?}" "${ft:-?}" "$findings"
done
echo "wall time ${wall} s; findings in $build/fuzz/<target>/findings"
