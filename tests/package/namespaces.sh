# Namespaces of a test's own, for the package tests. Sourced; needs root.

# Fails the test, in one line that says why and what to do, where no mount namespace with
# private propagation can be made: where / is not a mount point (a plain chroot).
check_mount_namespaces() {
    local said
    said=$(unshare --mount --propagation private true 2>&1) && return 0
    if grep -q 'propagation' <<<"$said"; then
        echo "FAIL: / is not a mount point here (a chroot?), and the package test needs mount namespaces, which need one: run it outside the chroot, or bind-mount the chroot's root on itself (mount --bind DIR DIR) before entering it" >&2
    else
        echo "FAIL: the package test cannot make a mount namespace of its own: $said" >&2
    fi
    exit 1
}

# Runs the calling script again, with the arguments given, as the first process of PID, mount,
# IPC and network namespaces of its own, unless it is that process already. Whatever it starts
# ends with it however it ends, even by SIGKILL (to it, or to the unshare that ctest waits on),
# and its mounts go with the last of them. The new network namespace has no interface but a
# loopback, left down; run_online runs a command in this machine's network instead.
own_namespaces() {
    if [ "$$" -eq 1 ] && [ -n "${PACKAGE_TEST_HOST_NET:-}" ]; then
        HOST_NET_FD=$PACKAGE_TEST_HOST_NET
        unset PACKAGE_TEST_HOST_NET
        # The first process of a PID namespace takes no signal it has no handler for.
        trap 'exit 129' HUP
        trap 'exit 130' INT
        trap 'exit 143' TERM
        return 0
    fi
    check_mount_namespaces
    local net
    exec {net}</proc/self/ns/net
    exec unshare --pid --fork --kill-child --mount-proc --propagation private --ipc --net \
        env PACKAGE_TEST_HOST_NET="$net" bash "$0" "$@"
}

# Runs a command in this machine's network namespace (for the Debian archive); outside
# own_namespaces, that is where it runs anyway.
run_online() {
    if [ -n "${HOST_NET_FD:-}" ]; then
        nsenter --net="/proc/self/fd/$HOST_NET_FD" -- "$@"
    else
        "$@"
    fi
}

# Mounts a tmpfs of this mount namespace's own on /tmp and points TMPDIR there. Any of the
# directories given that lies under /tmp stays where it is, taken with what is mounted in it
# from the /tmp that was.
private_tmp() {
    local old dir keep=()
    for dir in "$@"; do keep+=("$(realpath -m "$dir")"); done
    exec {old}</tmp
    mount -t tmpfs -o mode=1777 tmpfs /tmp
    for dir in "${keep[@]}"; do
        case "$dir" in
        /tmp/*)
            mkdir -p "$dir"
            # Not canonicalized: the path through the old /tmp's descriptor must reach the kernel.
            mount --no-canonicalize --rbind "/proc/self/fd/$old/${dir#/tmp/}" "$dir"
            ;;
        esac
    done
    exec {old}<&-
    export TMPDIR=/tmp
}
