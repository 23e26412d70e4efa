# Processes told apart by what the shell tests mark them with. Sourced by work.sh, sweep.sh
# and the tests of what is left behind.
#
# Every process a test starts inherits TEXT_ROTATION_TEST_WORK, the test's work directory, in its
# environment, also those that leave their parent (a forked bus, Wine's server): that is how
# the test's cleanup, and a later sweep after a SIGKILL, find them all.

# The start time of process $1 in clock ticks since boot (with its pid, the process itself: a
# reused pid has another); fails when there is no such process, or only its exit status is
# left (a zombie).
process_start() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    # The fields after the command's name, which may hold spaces and parentheses.
    read -r -a stat <<<"${stat##*) }"
    [ "${stat[0]}" != Z ] || return 1
    echo "${stat[19]}"
}

# Whether the process recorded as "PID START" in file $1 is still the one running.
owner_alive() {
    local pid start
    read -r pid start <"$1" 2>/dev/null || return 1
    [ -n "$pid" ] && [ "$(process_start "$pid" 2>/dev/null)" = "$start" ]
}

# The processes whose environment holds the entry $1 (NAME=VALUE), one pid a line, leaving out
# the caller's shell. Processes of other users are not readable, and not ours.
marked_processes() {
    local file pid
    # One grep for all: the shells that ran it are gone by the time the list is read.
    for file in $(grep -lxzF -e "$1" /proc/[0-9]*/environ 2>/dev/null || true); do
        pid=${file#/proc/}
        pid=${pid%/environ}
        [ "$pid" != "$$" ] && [ "$pid" != "$BASHPID" ] && [ -e "/proc/$pid" ] && echo "$pid"
    done
    return 0
}

# Ends every process marked with $1: asked first, killed after $2 seconds (default 2).
end_marked_processes() {
    local marker="$1" patience="${2:-2}" left
    left=$(marked_processes "$marker")
    [ -n "$left" ] || return 0
    # shellcheck disable=SC2086
    kill -TERM $left 2>/dev/null || true
    local deadline=$((${EPOCHREALTIME/./} + patience * 1000000))
    while [ "${EPOCHREALTIME/./}" -lt "$deadline" ]; do
        left=$(marked_processes "$marker")
        [ -n "$left" ] || return 0
        sleep 0.05
    done
    # shellcheck disable=SC2086
    kill -KILL $left 2>/dev/null || true
}

# The folder Wine's server keeps for the prefix $1 while it runs, printed whether it is there or
# not: Debian's Wine names one it makes in the temporary directory in the prefix's file
# "wineserver"; Wine itself uses /tmp/.wine-UID/server-DEVICE-INODE of the prefix.
wine_server_dir() {
    if [ -f "$1/wineserver" ]; then
        echo "${TMPDIR:-/tmp}/$(cat "$1/wineserver")"
        return 0
    fi
    local dev ino
    read -r dev ino < <(stat -c '%d %i' "$1" 2>/dev/null) || return 1
    printf '/tmp/.wine-%s/server-%x-%x\n' "$(id -u)" "$dev" "$ino"
}
