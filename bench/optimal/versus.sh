#!/bin/bash
# SPDX-License-Identifier: MIT
# Two builds of slide15-solve side by side, alternating, on one core each:
#   versus.sh OLD NEW TABLES KORF DEALS DEPTH80 [ROUNDS] [CORE]
# KORF: Korf's 100 as one whole process; DEALS: the search alone (--stats) over a file
# of deals; DEPTH80: each position as a whole process of its own, in sum. Prints each
# figure for both and the ratio new / old. The tables must be in TABLES already.
set -euo pipefail
old=$1 new=$2 tables=$3 korf=$4 deals=$5 depth80=$6 rounds=${7:-2} core=${8:-0}
run() { taskset -c "$core" "$@"; }
wall() { # seconds of a whole run
    local start end
    start=$(date +%s.%N)
    run "$@" >/dev/null
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}
search() { # the search's own seconds, from --stats
    run "$1" --optimal --tables "$tables" --stats -j 1 "$2" 2>&1 >/dev/null | tail -1 |
        awk '{print $5}'
}
positions() { # seconds of each position as a process of its own, in sum
    local sum=0 line
    while read -r line; do
        case $line in '#'* | '') continue ;; esac
        sum=$(echo "$sum + $(echo "$line" | wall "$1" --optimal --tables "$tables" -j 1)" | bc)
    done <"$depth80"
    echo "$sum"
}
declare -A total
for key in korf_old korf_new deals_old deals_new deep_old deep_new; do total[$key]=0; done
for ((round = 0; round < rounds; ++round)); do
    for side in old new; do
        solve=${!side}
        total[korf_$side]=$(echo "${total[korf_$side]} + $(wall "$solve" --optimal --tables "$tables" -j 1 "$korf")" | bc)
        total[deals_$side]=$(echo "${total[deals_$side]} + $(search "$solve" "$deals")" | bc)
        total[deep_$side]=$(echo "${total[deep_$side]} + $(positions "$solve")" | bc)
    done
done
for figure in korf deals deep; do
    o=$(echo "scale=3; ${total[${figure}_old]} / $rounds" | bc)
    n=$(echo "scale=3; ${total[${figure}_new]} / $rounds" | bc)
    echo "$figure: old $o s, new $n s, ratio $(echo "scale=3; $n / $o" | bc)"
done
