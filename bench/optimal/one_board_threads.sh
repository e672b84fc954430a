#!/bin/bash
# SPDX-License-Identifier: MIT
# How well one hard position uses N threads, against N copies of it on N threads:
#   one_board_threads.sh SOLVE TABLES N [POSITIONS...]
# For each position (default: the first three that need 80 moves) it times, alternating,
# the position alone on one thread (t1), alone on N threads (tN) and N copies on N
# threads (tC), whole processes with the tables cached, and prints the speed-ups t1/tN
# and N*t1/tC and their ratio, and the load before and after. Run it on a quiet machine,
# or read the ratio only: the copies' own speed-up moves with the load.
set -euo pipefail
solve=$1 tables=$2 threads=$3
shift 3
here=$(dirname "$0")
positions=("$@")
if [ ${#positions[@]} -eq 0 ]; then
    mapfile -t positions < <(grep -v '^#' "$here/depth80.txt" | grep . | head -3)
fi
seconds() { # seconds of a whole run of solve on the boards of standard input
    local start end
    start=$(date +%s.%N)
    "$solve" --optimal --tables "$tables" -j "$1" >/dev/null
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}
load() { cut -d' ' -f1-3 /proc/loadavg; }
before=$(load)
t1=0 tn=0 tc=0
for position in "${positions[@]}"; do
    for round in 1 2; do
        t1=$(echo "$t1 + $(echo "$position" | seconds 1)" | bc)
        tn=$(echo "$tn + $(echo "$position" | seconds "$threads")" | bc)
        tc=$(echo "$tc + $(yes "$position" | head -n "$threads" | seconds "$threads")" | bc)
    done
done
alone=$(echo "scale=3; $t1 / $tn" | bc)
copies=$(echo "scale=3; $threads * $t1 / $tc" | bc)
echo "threads $threads: one thread $t1 s, alone on $threads $tn s, $threads copies $tc s"
echo "speed-up alone $alone, of the copies $copies, ratio $(echo "scale=3; $alone / $copies" | bc)"
echo "load $before before, $(load) after"
