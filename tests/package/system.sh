# The minimal Debian 12 that a run installs the package in, and the sandbox that whatever runs in
# it runs in. Sourced by package.sh inside its own namespaces (namespaces.sh): the system is
# unpacked into the test's private /tmp and goes with it.

# Sets SANDBOX to the start of a command line for the system at $1: root in PID and mount
# namespaces of its own, with a /proc of its PID namespace and a /dev of the basic devices alone
# (null, zero, full, random, urandom, tty, a private pts/ptmx and shm), and nothing of this
# machine's besides. Callers add the network, the powers and the command.
system_sandbox() {
    SANDBOX=(bwrap --bind "$1" / --dev /dev --proc /proc --unshare-pid --die-with-parent
        --clearenv --setenv PATH /usr/sbin:/usr/bin:/sbin:/bin --setenv HOME /root --setenv LANG C.UTF-8)
}

# What dpkg, apt and the maintainer scripts need of root's powers: any file's owner and modes,
# and apt's switch to its _apt user for fetching. No mounts, device nodes or raw access.
APT_CAPS=(CAP_CHOWN CAP_DAC_OVERRIDE CAP_DAC_READ_SEARCH CAP_FOWNER CAP_FSETID CAP_KILL CAP_SETUID
    CAP_SETGID CAP_SETFCAP)

# Unpacks $CACHE/base.tar into $1, ready for apt from this machine's archive.
make_system() {
    mkdir "$1"
    tar --numeric-owner -C "$1" -xpf "$CACHE/base.tar"
    host_sources | sed 's/^/deb /' >"$1/etc/apt/sources.list"
    rm -f "$1"/etc/apt/sources.list.d/*
    cp -L /etc/resolv.conf "$1/etc/resolv.conf"
    # This machine's apt takes Release files past their Valid-Until; so does the minimal system's.
    printf 'Acquire::Languages "none";\nAcquire::Check-Valid-Until "false";\n' >"$1/etc/apt/apt.conf.d/90package-test"
    printf '#!/bin/sh\nexit 101\n' >"$1/usr/sbin/policy-rc.d"
    chmod 755 "$1/usr/sbin/policy-rc.d"
}

# Runs sh -c "$1" as apt's root in the minimal system at $ROOTFS, with the package lists and
# downloads shared through $CACHE. With --online first, in this machine's network, for the
# archive; otherwise offline, as maintainer scripts run.
in_system() {
    local online=() net=(--unshare-net)
    if [ "$1" = --online ]; then
        online=(run_online)
        net=()
        shift
    fi
    system_sandbox "$ROOTFS"
    local caps=(--cap-drop ALL) cap
    for cap in "${APT_CAPS[@]}"; do caps+=(--cap-add "$cap"); done
    "${online[@]}" "${SANDBOX[@]}" "${net[@]}" "${caps[@]}" \
        --bind "$CACHE/archives" /var/cache/apt/archives --bind "$CACHE/lists" /var/lib/apt/lists \
        --setenv DEBIAN_FRONTEND noninteractive sh -c "$1"
}

# Whether a process named $1 runs in the test's PID namespace; prints its process id.
process_named() {
    local p
    for p in /proc/[0-9]*; do
        [ "$(cat "$p/comm" 2>/dev/null)" = "$1" ] && echo "${p#/proc/}" && return 0
    done
    return 1
}

# Waits up to 30 s for a process named $1 in the test's PID namespace and prints its process id.
wait_for_process() {
    wait_until 30 process_named "$1" || fail "no process named $1"
}

# Fails the test unless the process $2 in the minimal system (for $1, the sandbox's name) has,
# seen from outside: the /dev of system_sandbox; a /proc of a PID namespace holding only the
# sandbox's first process and itself; no network interface but a loopback, and no X server's
# abstract socket; the sockets $3 alone in /tmp/.X11-unix; and no power to mount, make devices,
# reach devices or other processes raw, load modules or change the network.
check_given() {
    local what="$1" pid="$2" root="/proc/$2/root" found
    found=$(ls -A "$root/dev" | tr '\n' ' ')
    [ "$found" = "core fd full null ptmx pts random shm stderr stdin stdout tty urandom zero " ] ||
        fail "$what: /dev holds $found"
    found=$(ls "$root/proc" | grep -c '^[0-9]')
    [ "$found" -eq 2 ] || fail "$what: /proc shows $found processes: $(cat "$root"/proc/[0-9]*/comm | tr '\n' ' ')"
    found=$(awk -F: 'NR > 2 { gsub(/ /, "", $1); print $1 }' "/proc/$pid/net/dev" | tr '\n' ' ')
    [ "$found" = "lo " ] || fail "$what: network interfaces $found"
    ! grep -q '@/tmp/.X11-unix/' "/proc/$pid/net/unix" || fail "$what: reaches an X server's abstract socket"
    found=$(ls -A "$root/tmp/.X11-unix" 2>/dev/null | tr '\n' ' ' || true)
    [ "$found" = "${3:+$3 }" ] || fail "$what: X sockets '$found', not '$3'"
    # CAP_NET_ADMIN, CAP_SYS_MODULE, CAP_SYS_RAWIO, CAP_SYS_PTRACE, CAP_SYS_ADMIN, CAP_MKNOD.
    local caps
    caps=$(awk '$1 == "CapEff:" { print $2 }' "/proc/$pid/status")
    [ $((0x$caps & (1 << 12 | 1 << 16 | 1 << 17 | 1 << 19 | 1 << 21 | 1 << 27))) -eq 0 ] ||
        fail "$what: has powers $caps"
}
