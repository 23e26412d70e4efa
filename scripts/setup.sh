# Shared set-up for scripts/run and scripts/test: installs what is missing, configures, builds.
# Sourced, not run. Callers may set EXTRA_PACKAGES and BUILD_DIR / CMAKE_EXTRA_ARGS first,
# PROGRAM_ONLY=1 to build the program alone (no tests, no benchmarks, so no benchmark library),
# or SETUP_FUNCTIONS_ONLY=1 to get the functions without installing or building.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
CMAKE_EXTRA_ARGS="${CMAKE_EXTRA_ARGS:-}"

BUILD_PACKAGES="cmake make g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev
  fonts-liberation2 librsvg2-bin libxcb1-dev libwayland-dev libdbus-1-dev qt6-translations-l10n"
# The tests' and benchmarks' build needs these besides (the paste bench's pinger: xcb's XTEST
# and DAMAGE).
TESTING_PACKAGES="libbenchmark-dev libxcb-xtest0-dev libxcb-damage0-dev"

ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
}

configure_and_build() {
    local testing=ON target=()
    if [ -n "${PROGRAM_ONLY:-}" ]; then
        testing=OFF
        target=(--target text-rotation)
    fi
    # A build made for the program alone is widened when the tests want it; one that has them
    # already serves the program as it is.
    local cache="$BUILD_DIR/CMakeCache.txt"
    if [ ! -f "$cache" ] || { [ "$testing" = ON ] && grep -qx 'BUILD_TESTING:BOOL=OFF' "$cache"; }; then
        # shellcheck disable=SC2086
        cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING="$testing" \
            $CMAKE_EXTRA_ARGS
    fi
    cmake --build "$BUILD_DIR" --parallel "$(nproc)" "${target[@]}"
}

if [ -z "${SETUP_FUNCTIONS_ONLY:-}" ]; then
    # shellcheck disable=SC2086
    if [ -n "${PROGRAM_ONLY:-}" ]; then
        ensure_packages $BUILD_PACKAGES ${EXTRA_PACKAGES:-}
    else
        ensure_packages $BUILD_PACKAGES $TESTING_PACKAGES ${EXTRA_PACKAGES:-}
    fi
    configure_and_build
fi
