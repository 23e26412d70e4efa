#!/usr/bin/env bash
# Sweeps what runs of the shell tests that were killed outright (SIGKILL) left: their work
# folders in the temporary directory, told by an owner (.owner) that is gone, the processes
# marked with them (processes.sh), and the folders Wine's server keeps under /tmp for prefixes
# in them. A CTest fixture that every test requires: a run starts clean of what an earlier one
# left. Folders of runs still going, or of other users, are left alone.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/processes.sh"

swept=0
for dir in "${TMPDIR:-/tmp}"/text-rotation-test.*; do
    [ -d "$dir" ] && [ -O "$dir" ] && [ -f "$dir/.owner" ] || continue
    owner_alive "$dir/.owner" && continue
    end_marked_processes "TEXT_ROTATION_TEST_WORK=$dir"
    while IFS= read -r registry; do
        rm -rf "$(wine_server_dir "$(dirname "$registry")")"
    done < <(find "$dir" -maxdepth 3 -name system.reg 2>/dev/null)
    rm -rf "$dir"
    echo "swept $dir"
    swept=$((swept + 1))
done
echo "leftovers: $swept work folders of ended runs swept"
