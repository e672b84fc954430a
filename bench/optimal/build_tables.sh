#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds every table of `slide15-solve --optimal` with two binaries, turn about,
# on all usable processors and on two, and prints the wall time, processor time
# (user + system), peak memory and the machine's load of each run, then the
# ratios of the second binary's wall and processor times to the first's. The
# tables the first builds must be the same bytes in the second's folder.
#
#   bench/optimal/build_tables.sh OLD-SLIDE15-SOLVE NEW-SLIDE15-SOLVE [ROUNDS]
set -euo pipefail

if [[ $# -lt 2 || $# -gt 3 ]]; then
    echo "usage: $0 OLD-SLIDE15-SOLVE NEW-SLIDE15-SOLVE [ROUNDS]" >&2
    exit 2
fi
old=$1 new=$2 rounds=${3:-1}
work=$(mktemp -d /tmp/slide15-build-tables-XXXXXX)
trap 'rm -rf "$work"' EXIT

# One build into a fresh folder; appends "cores binary wall cpu peak-KB load" to $work/runs.
run() {
    local cores=$1 name=$2 binary=$3 pin=()
    [[ $cores == 2 ]] && pin=(taskset -c "0,1")
    [[ $cores == all ]] && cores=$(nproc)
    rm -rf "${work:?}/$name" && mkdir "$work/$name"
    local load
    load=$(cut -d' ' -f1 /proc/loadavg)
    "${pin[@]}" /usr/bin/time -o "$work/time" -f '%e %U %S %M' \
        "$binary" --build-tables --tables "$work/$name" 2>/dev/null
    read -r wall user system peak < "$work/time"
    echo "$cores $name $wall $(awk "BEGIN { print $user + $system }") $peak $load" >> "$work/runs"
}

for ((round = 1; round <= rounds; ++round)); do
    for cores in all 2; do
        # Turn about, so that a drift of the machine's speed falls on both alike.
        if ((round % 2)); then order=(old new); else order=(new old); fi
        for name in "${order[@]}"; do
            if [[ $name == old ]]; then run "$cores" old "$old"; else run "$cores" new "$new"; fi
        done
        for table in "$work"/old/*.table; do
            cmp -s "$table" "$work/new/$(basename "$table")" ||
                { echo "$(basename "$table") differs" >&2; exit 1; }
        done
    done
done

echo "cores  binary  wall s  user+sys s  peak MB  load"
awk '{ printf "%-6s %-7s %7.1f %11.1f %8.0f  %s\n", $1, $2, $3, $4, $5 / 1024, $6 }' "$work/runs"
for cores in all 2; do
    [[ $cores == all ]] && cores=$(nproc)
    awk -v cores="$cores" '$1 == cores { wall[$2] += $3; cpu[$2] += $4 }
        END { printf "%s cores, new / old: wall %.2f, processor time %.2f\n", cores,
                     wall["new"] / wall["old"], cpu["new"] / cpu["old"] }' "$work/runs"
done
echo "tables identical"
