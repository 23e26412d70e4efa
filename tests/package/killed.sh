#!/usr/bin/env bash
# package.sh killed with SIGKILL, as an out-of-memory kill would, leaves nothing behind: no
# process, no mount, no file, and nothing that holds its output open for ctest to wait on. It is
# killed in two places: the process ctest started (unshare, by then) while the program runs in
# the minimal system, with X, the window manager and xprop -spy about it; and the test's own
# first process while apt installs, with the shared package cache mounted in the system.
#   killed.sh SOURCE_DIR BUILD_DIR
# package.sh gets a cache of this test's own made of the shared one's parts, so that a file it
# left there is told from other runs' ones; the first run of either test makes the shared one.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
[ "$(id -u)" -eq 0 ] || {
    echo "FAIL: needs root for namespaces and mounts (CI runs it as root)" >&2
    exit 1
}
source "$HERE/namespaces.sh"
# A mount namespace and /tmp of this test's own, in which whatever package.sh mounts or leaves in
# /tmp shows.
if [ -z "${KILLED_TEST_OWN_TMP:-}" ]; then
    check_mount_namespaces
    exec unshare --mount --propagation private env KILLED_TEST_OWN_TMP=1 bash "$0" "$@"
fi
unset KILLED_TEST_OWN_TMP
source "$HERE/../../scripts/test-cache.sh"
CACHE="$TEXT_ROTATION_TEST_CACHE"
mkdir -p "$CACHE/archives/partial" "$CACHE/lists/partial"
private_tmp "$1" "$2" "$CACHE"
source "$HERE/../gui/common.sh" "$HERE/package.sh"
source "$HERE/archive.sh"
PACKAGE_PID=""

# unshare holds SIGTERM back until its child ends. The shared cache's parts are mounted in the
# work directory: they leave it before the cleanup removes it, or it would empty them.
OWN_CACHE_PARTS=()
kill_package_test_and_unmount() {
    [ -n "$PACKAGE_PID" ] && kill -KILL "$PACKAGE_PID" 2>/dev/null
    local part
    for part in "${OWN_CACHE_PARTS[@]}"; do
        umount "$part" 2>/dev/null || umount -l "$part"
    done
    return 0
}
CLEANUP_HOOKS+=(kill_package_test_and_unmount)

MIRROR=$(host_sources | awk '$2 == "bookworm" { print $1; exit }')
[ -n "$MIRROR" ] || fail "this machine's apt sources have no bookworm suite"
(
    flock -w 1500 9 || fail "$CACHE/lock stayed taken for 25 minutes"
    ensure_base
) 9>"$CACHE/lock"
own_cache="$WORK/cache"
mkdir "$own_cache" "$own_cache/archives" "$own_cache/lists"
for part in lock base.tar base.id; do
    touch "$own_cache/$part"
    mount --bind "$CACHE/$part" "$own_cache/$part"
    OWN_CACHE_PARTS+=("$own_cache/$part")
done
mount -o remount,bind,ro "$own_cache/base.tar"
mount -o remount,bind,ro "$own_cache/base.id"
for part in archives lists; do
    mount --bind "$CACHE/$part" "$own_cache/$part"
    OWN_CACHE_PARTS+=("$own_cache/$part")
done
export TEXT_ROTATION_TEST_CACHE="$own_cache"

# "PID COMMAND" for every process started by $1, and by those.
descendants() {
    local p
    for p in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
        echo "$p $(cat "/proc/$p/comm" 2>/dev/null)"
        descendants "$p"
    done
}

# Whether package.sh has started the processes named (comm names, or "dpkg-installs" for a dpkg
# that unpacks or configures).
holds() {
    local running name p
    running=$(descendants "$PACKAGE_PID")
    for name in "$@"; do
        if [ "$name" = dpkg-installs ]; then
            for p in $(awk '$2 == "dpkg" { print $1 }' <<<"$running"); do
                tr '\0' ' ' 2>/dev/null <"/proc/$p/cmdline" | grep -q -e '--unpack' -e '--configure' && continue 2
            done
            return 1
        fi
        awk -v n="$name" '$2 == n { found = 1 } END { exit !found }' <<<"$running" || return 1
    done
}

# Whether package.sh has started the processes named after $1 (the case) and $2 (its log);
# fails the test, showing the log, if package.sh has ended instead.
package_holds() {
    local case="$1" log="$2"
    shift 2
    holds "$@" && return 0
    process_ended "$PACKAGE_PID" || return 1
    cat "$log" >&2
    fail "$case: package.sh ended before $* were running"
}

# "PID COMMAND" for every process in any of the namespaces listed in $1 (as /proc/PID/ns/* read).
in_namespaces() {
    local p kind ns
    for p in /proc/[0-9]*; do
        for kind in pid mnt; do
            ns=$(readlink "$p/ns/$kind" 2>/dev/null) || continue
            grep -q -x -F "$ns" <<<"$1" && echo "${p#/proc/} $(cat "$p/comm" 2>/dev/null)" && break
        done
    done
    true
}

# Whether no process runs in the namespaces listed in $1; sets NAMESPACES_LEFT to those that do.
namespaces_empty() {
    NAMESPACES_LEFT=$(in_namespaces "$1")
    [ -z "$NAMESPACES_LEFT" ]
}

# What this test can see that package.sh could leave: mounts, and files in /tmp, the work
# directory and the cache.
traces() {
    {
        findmnt -rn -o TARGET,SOURCE,FSTYPE
        find /tmp "$WORK" "$own_cache" -mindepth 1 -maxdepth 1
    } | sort
}

# One kill: $1 the case, $2 which process is killed (outer: the one ctest started; init: the
# test's first process), then the processes to wait for before the kill.
kill_case() {
    local case="$1" target="$2" init="" p
    shift 2
    local log="$WORK/$case.log" out="$WORK/$case.out"
    : >"$log"
    mkfifo "$out"
    local before
    before=$(traces)
    cat "$out" >"$log" &
    local reader=$!
    bash "$HERE/package.sh" "$SOURCE" "$BUILD" >"$out" 2>&1 &
    PACKAGE_PID=$!
    wait_until 120 package_holds "$case" "$log" "$@" || fail "$case: $* were not running within 120 s"
    # The PID and mount namespaces of everything package.sh has started, but this test's own.
    local running namespaces
    running=$(descendants "$PACKAGE_PID")
    namespaces=$(for p in $(awk '{ print $1 }' <<<"$running"); do
        readlink "/proc/$p/ns/pid" "/proc/$p/ns/mnt" 2>/dev/null || true
    done | sort -u | grep -v -x -F -e "$(readlink /proc/self/ns/pid)" -e "$(readlink /proc/self/ns/mnt)" || true)
    grep -q '^pid:' <<<"$namespaces" || fail "$case: package.sh runs in this machine's PID namespace"
    echo "$case: killing $target with $(awk '{ print $2 }' <<<"$running" | sort | uniq -c |
        awk '{ printf "%s%s", sep, $2 ($1 > 1 ? " x" $1 : ""); sep = ", " }') running," \
        "in $(grep -c '^pid:' <<<"$namespaces") PID and $(grep -c '^mnt:' <<<"$namespaces") mount namespaces"
    if [ "$target" = outer ]; then
        kill -KILL "$PACKAGE_PID"
    else
        # The first process of package.sh's PID namespace: the one child of unshare.
        init=$(awk '{ print $1 }' "/proc/$PACKAGE_PID/task/$PACKAGE_PID/children")
        [ "$(awk '$1 == "NSpid:" { print $NF }' "/proc/$init/status")" = 1 ] || fail "$case: $init is no first process"
        kill -KILL "$init"
    fi

    wait_until 5 process_ended "$reader" || fail "$case: package.sh's output is still held open 5 s after the kill"
    wait "$PACKAGE_PID" 2>/dev/null || true
    PACKAGE_PID=""
    # The kernel ends a PID namespace's processes one by one; give it 5 s.
    local left
    wait_until 5 namespaces_empty "$namespaces" ||
        fail "$case: package.sh's processes still run 5 s after the kill: $NAMESPACES_LEFT"
    # Only what is new: mounts of this machine's that went meanwhile also go from this namespace.
    left=$(comm -13 <(echo "$before") <(traces))
    [ -z "$left" ] || fail "$case: left behind: $left"
    rm -f "$out"
}

SOURCE="$1"
BUILD="$2"
kill_case program-running outer Xvfb openbox xprop text-rotation
kill_case apt-installing init dpkg-installs
echo "killed: ok"
