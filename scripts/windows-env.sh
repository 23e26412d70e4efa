# The paths of the Windows build, for scripts/windows and for the tests that use what it made.
# Sourced, not run:
#   WINDOWS_BUILD_DIR    the program's CMake build directory (build-windows/ in the tree)
#   WINDOWS_DIST_DIR     where the zip and the MSI go (build-windows/dist)
#   WINDOWS_QT_PREFIX    the cross-built Qt, in the cache, named by what it was built from
#   WINDOWS_QT_STAMP     written last into the prefix: a prefix without it is partial
#   WINDOWS_QT_SOURCE_VERSION, WINDOWS_QT_CONFIGURE   the key's parts
#   WINDOWS_TOOLCHAIN    the CMake toolchain file; MINGW_TRIPLET, MINGW_RUNTIME_DIRS
#   WINE, WINEARCH, WINEDEBUG, WINEDLLOVERRIDES   how to start a Windows program here;
#   new_wineprefix DIR   makes DIR a private, initialised WINEPREFIX and exports it.
# Wine passes no QT_* variable to the program: set WINEQT_* and it arrives as QT_*.
WINDOWS_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
WINDOWS_BUILD_DIR="${WINDOWS_BUILD_DIR:-$WINDOWS_ROOT/build-windows}"
WINDOWS_DIST_DIR="$WINDOWS_BUILD_DIR/dist"
WINDOWS_TOOLCHAIN="$WINDOWS_ROOT/cmake/mingw-w64-x86_64.cmake"
# The target triplet, for the toolchain file (which takes it from here), the tools and the runtime.
MINGW_TRIPLET=x86_64-w64-mingw32
source "$WINDOWS_ROOT/scripts/test-cache.sh"
WINDOWS_CACHE="$TEXT_ROTATION_TEST_CACHE"

# The Qt the host's development package is, so that the host's moc, rcc and uic match it.
WINDOWS_QT_SOURCE_VERSION="$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)"

# Only what the program and its tests need: Core, Gui, Widgets, Test, the windows platform
# plugin and the windowsvista style. Every third-party library from Qt's own copy, so nothing
# of the build machine's mingw sysroot ends up in the DLLs.
WINDOWS_QT_CONFIGURE="-release -shared -nomake examples -nomake tests -no-pch
 -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion -no-openssl -no-icu -no-zstd
 -no-opengl -no-dbus -no-feature-sql -no-feature-network -no-feature-xml -no-feature-concurrent
 -no-feature-printsupport -no-feature-tabletevent -no-feature-androiddeployqt
"
WINDOWS_QT_CONFIGURE="$(echo $WINDOWS_QT_CONFIGURE)"

windows_toolchain_id() {
    local pkg
    for pkg in g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64; do
        printf '%s=%s\n' "$pkg" "$(dpkg-query -W -f='${Version}' "$pkg" 2>/dev/null || echo none)"
    done
    cat "$WINDOWS_TOOLCHAIN"
}

WINDOWS_QT_KEY="$({
    echo "$WINDOWS_QT_SOURCE_VERSION"
    echo "$WINDOWS_QT_CONFIGURE"
    windows_toolchain_id
} | sha256sum | cut -c1-12)"
WINDOWS_QT_PREFIX="$WINDOWS_CACHE/qt6-base-${WINDOWS_QT_SOURCE_VERSION:-unknown}-win64-$WINDOWS_QT_KEY"
WINDOWS_QT_STAMP="$WINDOWS_QT_PREFIX/.complete"

# The folders of mingw's C++ runtime and threads, which every program of ours and Qt's DLLs
# load: those the compiler of the build takes them from.
mingw_runtime_dirs() {
    local dll path
    for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
        path="$("$MINGW_TRIPLET-g++-posix" -print-file-name="$dll" 2>/dev/null)" || continue
        [ -f "$path" ] && dirname "$(realpath "$path")"
    done | awk '!seen[$0]++' | tr '\n' ' '
}
MINGW_RUNTIME_DIRS="$(mingw_runtime_dirs)"

WINE=wine
WINEARCH=win64
# Wine's own debug channels off; no Mono or Gecko installer dialog at a prefix's first start.
WINEDEBUG="${WINEDEBUG:--all}"
WINEDLLOVERRIDES="mscoree,mshtml="
export WINDOWS_ROOT WINDOWS_BUILD_DIR WINDOWS_DIST_DIR WINDOWS_TOOLCHAIN MINGW_TRIPLET WINDOWS_CACHE
export WINDOWS_QT_SOURCE_VERSION WINDOWS_QT_CONFIGURE WINDOWS_QT_KEY WINDOWS_QT_PREFIX WINDOWS_QT_STAMP
export MINGW_RUNTIME_DIRS WINE WINEARCH WINEDEBUG WINEDLLOVERRIDES

new_wineprefix() {
    mkdir -p "$1"
    WINEPREFIX="$(cd "$1" && pwd)"
    export WINEPREFIX
    wineboot --init >/dev/null 2>&1
    wineserver -w
}
