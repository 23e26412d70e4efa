#!/usr/bin/env bash
# The Windows executable as Windows reads it: a 64-bit GUI program, relocatable at a random
# 64-bit base (ASLR, high-entropy ASLR) with no code run from data (DEP); the strong stack
# protector and _FORTIFY_SOURCE=2 in every unit, libssp linked in rather than imported; only
# system DLLs and the ones that ship beside it imported; an icon group holding 16, 24, 32, 48
# and 256 px and the 32 x 32 16-colour picture; version information of the project's version
# with the product's name, the publisher and the licence's copyright line; a manifest for Windows
# 10 and 11, DPI awareness and common controls 6, naming the same version. The build is
# windows_deploy's (tests/windows/build.sh).
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$HERE/../harness/work.sh"
source "$HERE/../../scripts/windows-env.sh"
source "$HERE/build.sh"
hold_windows_build
EXE="$WINDOWS_BUILD_DIR/text-rotation.exe"
COMMANDS="$WINDOWS_BUILD_DIR/compile_commands.json"
[ -f "$EXE" ] || fail "no $EXE"
OBJDUMP=$MINGW_TRIPLET-objdump
NM=$MINGW_TRIPLET-nm
command -v "$OBJDUMP" >/dev/null || fail "$OBJDUMP missing (binutils-mingw-w64-x86-64)"
command -v wrestool >/dev/null || fail "wrestool missing (icoutils)"

headers=$("$OBJDUMP" -p "$EXE")
grep -qE '^Magic[[:space:]]+020b' <<<"$headers" || fail "not a PE32+ (64-bit) image"
grep -qE '^Subsystem[[:space:]]+0+2[[:space:]]+\(Windows GUI\)' <<<"$headers" || fail "not a GUI program"
characteristics=$(awk '/^DllCharacteristics/ { print $2 }' <<<"$headers")
for flag in 0x20:HIGH_ENTROPY_VA 0x40:DYNAMIC_BASE 0x100:NX_COMPAT; do
    (( 0x$characteristics & ${flag%%:*} )) || fail "DllCharacteristics $characteristics lacks ${flag#*:}"
done
# A dynamic base without relocations is loaded at its preferred address all the same.
"$OBJDUMP" -h "$EXE" | grep -qE '[[:space:]]\.reloc[[:space:]]' || fail "no relocations (.reloc)"
grep -qE '^Characteristics.*' <<<"$headers" && grep -q 'relocations stripped' <<<"$headers" &&
    fail "relocations stripped"

imports=$(awk '/DLL Name:/ { print $3 }' <<<"$headers" | sort -u)
[ -n "$imports" ] || fail "no imports read"
while read -r dll; do
    case "${dll,,}" in
        kernel32.dll | user32.dll | advapi32.dll | shell32.dll | msvcrt.dll) ;;
        qt6core.dll | qt6gui.dll | qt6widgets.dll) ;;
        libgcc_s_seh-1.dll | libstdc++-6.dll | libwinpthread-1.dll) ;;
        libssp-0.dll) fail "libssp imported, not linked in" ;;
        *) fail "imports $dll, which neither Windows nor the deployment provides" ;;
    esac
done <<<"$imports"

symbols=$("$NM" "$EXE")
grep -qE ' T __stack_chk_fail$' <<<"$symbols" || fail "stack protector not linked in"
grep -qE ' [BD] __stack_chk_guard$' <<<"$symbols" || fail "no stack guard"
# The compiler's units; the resource compiler's make no code.
compiles=$(grep '"command":' "$COMMANDS" | grep -F -- "$MINGW_TRIPLET-g++" || true)
units=$(grep -c . <<<"$compiles" || true)
for flag in -fstack-protector-strong -D_FORTIFY_SOURCE=2; do
    with=$(grep -c -- "$flag" <<<"$compiles" || true)
    [ "$units" -gt 0 ] && [ "$with" = "$units" ] || fail "$flag in $with of $units units"
done
# Fortified calls are checked only in optimised code.
optimised=$(grep -cE -- ' -O[1-3s]( |")' <<<"$compiles" || true)
[ "$optimised" = "$units" ] || fail "optimised: $optimised of $units units"

# Resources: the icon group, as Explorer and the taskbar read it.
wrestool -x -t14 -o "$WORK/icon.ico" "$EXE" 2>/dev/null || fail "no icon group"
icons=$(icotool -l "$WORK/icon.ico")
for size in 16 24 32 48 256; do
    grep -qE -- "--width=$size --height=$size --bit-depth=32 " <<<"$icons" ||
        fail "no $size px icon with alpha: $icons"
done
grep -qE -- '--width=32 --height=32 --bit-depth=4 --palette-size=16' <<<"$icons" ||
    fail "no 32 x 32 16-colour icon: $icons"
[ "$(grep -c -- '--icon' <<<"$icons")" = 6 ] || fail "other icons in the group: $icons"

version=$(project_version) || fail "no project version in $WINDOWS_BUILD_DIR/CMakeCache.txt"
copyright=$(grep -m1 '^Copyright ' "$WINDOWS_ROOT/LICENSE")
python3 - "$HERE" "$EXE" "$version" "$copyright" <<'PY' || fail "version information (above)"
import sys
sys.path.insert(0, sys.argv[1])
import versioninfo
exe, version, copyright = sys.argv[2:]
data = versioninfo.resource(exe)
if not data:
    sys.exit("no version information")
# The fixed part, which Windows and the installer compare: the project's version and a 0.
if versioninfo.fixed_versions(data) != (version + ".0",) * 2:
    sys.exit("fixed versions %s, not %s.0" % (versioninfo.fixed_versions(data), version))
title = "Вращение текста относительно точки"
expected = {"ProductName": title, "FileDescription": title, "ProductVersion": version,
            "FileVersion": version, "LegalCopyright": copyright, "CompanyName": "text-rotation developers",
            "OriginalFilename": "text-rotation.exe"}
values = versioninfo.strings(data)
for name, want in expected.items():
    if values.get(name) != want:
        sys.exit("%s is %r, not %r" % (name, values.get(name), want))
if versioninfo.languages(data) != [0x419]:
    sys.exit("translations %s, not Russian alone" % versioninfo.languages(data))
PY

manifest=$(wrestool -x --raw -t24 -n1 "$EXE" 2>/dev/null) || fail "no manifest"
grep -q '8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a' <<<"$manifest" || fail "manifest: not for Windows 10 and 11"
grep -q '<dpiAwareness[^>]*>PerMonitorV2<' <<<"$manifest" || fail "manifest: no per-monitor DPI awareness"
grep -q 'Microsoft.Windows.Common-Controls' <<<"$manifest" || fail "manifest: no common controls 6"
grep -qE "<assemblyIdentity type=\"win32\" name=\"TextRotation.TextRotation\" version=\"${version//./\\.}\\.0\"" <<<"$manifest" ||
    fail "manifest: the program's identity is not version $version.0: $(grep -A1 'TextRotation.TextRotation' <<<"$manifest")"
[ "$(wrestool -l -t24 "$EXE" | wc -l)" = 1 ] || fail "more than one manifest"
echo "pe: ok (imports: $(tr '\n' ' ' <<<"$imports"))"
