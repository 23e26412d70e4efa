# Helpers of the benchmarks in real windows, on top of the real-window tests' (tests/gui/common.sh,
# given $1, the program). Sourced by each.
source "$(dirname "${BASH_SOURCE[0]}")/../tests/gui/common.sh" "$1"

# CPU time of all of a process's threads, in ms, with nanosecond accounting.
cpu_ms() {
    cat /proc/"$1"/task/*/schedstat | awk '{ ns += $1 } END { printf "%.1f", ns / 1e6 }'
}

# The median of the numbers read, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
