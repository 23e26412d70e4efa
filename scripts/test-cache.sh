# Where scripts/windows and the tests keep what they make once and take again on later runs: the
# cross-built Qt for Windows, the minimal Debian 12 of the package test and its downloads.
# TEXT_ROTATION_TEST_CACHE, if set; otherwise root's /var/cache/text-rotation-tests, and any
# other user's ${XDG_CACHE_HOME:-~/.cache}/text-rotation-tests, which that user can write.
# Sourced; exports TEXT_ROTATION_TEST_CACHE.
if [ -z "${TEXT_ROTATION_TEST_CACHE:-}" ]; then
    if [ "$(id -u)" -eq 0 ]; then
        TEXT_ROTATION_TEST_CACHE=/var/cache/text-rotation-tests
    else
        TEXT_ROTATION_TEST_CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/text-rotation-tests"
    fi
fi
export TEXT_ROTATION_TEST_CACHE
