# The end of a test's private Wine: its processes go first, by Wine's own means, while their X
# server is still there, and its server's folder with them. Sourced after work.sh and
# windows-env.sh; the test's prefix is the WINEPREFIX that new_wineprefix exports.
unset WINEPREFIX

wineserver_gone() {
    [ -z "$(find "$1" -name socket 2>/dev/null | head -n 1)" ]
}

stop_wine() {
    if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
        local server_dir
        server_dir=$(wine_server_dir "$WINEPREFIX")
        wineserver -k 2>/dev/null
        wait_until 10 wineserver_gone "$server_dir"
        rm -rf "$server_dir"
    fi
    return 0
}
CLEANUP_HOOKS+=(stop_wine)
