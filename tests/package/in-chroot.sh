#!/usr/bin/env bash
# Starts /usr/bin/text-rotation of the minimal system at $1 on this machine's X display. Each
# step execs the next, so the program keeps this script's process id and its window can be
# found by it; the mounts live in a mount namespace of its own and go with the program.
set -euo pipefail
exec unshare --mount --propagation private bash -c '
    set -e
    mount -t proc proc "$0/proc"
    mount --bind /tmp/.X11-unix "$0/tmp/.X11-unix"
    exec chroot "$0" /usr/bin/env -i DISPLAY="$DISPLAY" HOME=/root LANG=C.UTF-8 \
        XDG_RUNTIME_DIR=/tmp/runtime /usr/bin/text-rotation' "$1"
