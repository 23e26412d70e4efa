#!/usr/bin/env bash
# The MSI under Wine: the Installer API reads its summary (name, publisher, comments) in Russian
# on a Russian system, as Explorer shows it; a silent install puts the zip's files under Program
# Files, a Start-menu shortcut, and an entry in Programs and Features with name, version, icon,
# licence and the install folder; the installed program does a whole turn; a silent removal
# leaves no file, shortcut or registry key of ours behind (the prefix's files and registry keys
# compared with before the install).
source "$(dirname "$0")/wine-window.sh"
source "$(dirname "$0")/msi-common.sh"
start_wine_display
unpack_zip

# The prefix as it is: its files, and the registry as Wine keeps it.
snapshot() {
    wineserver -w
    (cd "$WINEPREFIX" && find . -path ./dosdevices -prune -o -print | LC_ALL=C sort) >"$WORK/$1.files"
    cat "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg" >"$WORK/$1.registry"
}

# The summary through the API: Wine decodes it in the system's code page, which it takes from the
# locale, so the reader runs in a Russian one (made here; the machine need not have it).
mkdir -p "$WORK/locale"
localedef -i ru_RU -f UTF-8 "$WORK/locale/ru_RU.UTF-8" 2>"$WORK/localedef.log" ||
    fail "localedef could not make ru_RU.UTF-8 (package locales): $(cat "$WORK/localedef.log")"
"$MINGW_TRIPLET-g++-posix" -std=c++20 -municode -static -O1 -o "$WORK/msi_summary.exe" \
    "$(dirname "$0")/msi_summary.cpp" -lmsi || fail "could not build the summary reader"
LOCPATH="$WORK/locale" LC_ALL=ru_RU.UTF-8 wine "$WORK/msi_summary.exe" "$(winepath -w "$MSI")" \
    >"$WORK/summary.txt" 2>"$WORK/summary.log" || fail "the summary reader failed: $(cat "$WORK/summary.log")"
for line in $'1\t1251' $'2\tInstallation Database' $'3\t'"$PRODUCT_NAME" $'4\ttext-rotation developers' \
            $'6\tРаспространяется по лицензии MIT; тексты лицензий в папке программы.' $'7\tx64;1049'; do
    grep -qxF -- "$line" "$WORK/summary.txt" || fail "the summary lacks «$line»: $(cat "$WORK/summary.txt")"
done

snapshot before
msiexec /i "$MSI" || fail "install failed: $(cat "$WORK/msiexec.log")"
snapshot installed

installed="$WINEPREFIX/drive_c/Program Files/text-rotation"
diff <(cd "$APP_DIR" && find . | LC_ALL=C sort) <(cd "$installed" && find . | LC_ALL=C sort) >&2 ||
    fail "the install differs from the zip's folder"
diff -r "$APP_DIR" "$installed" >&2 || fail "installed files differ from the zip's"

# Wine puts the shortcut in the user's Start menu, Windows in the common one: either will do.
shortcut=$(find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/*' -name 'Вращение текста относительно точки.lnk')
[ -n "$shortcut" ] || fail "no Start-menu shortcut"
# Its target and its icon, the one msiexec keeps for the product, as the link names them.
{ strings -a "$shortcut"; strings -a -el "$shortcut"; } >"$WORK/shortcut.txt"
grep -qF 'C:\Program Files\text-rotation\text-rotation.exe' "$WORK/shortcut.txt" ||
    fail "the shortcut does not point at the program: $(cat "$WORK/shortcut.txt")"

product=$(property "$MSI" ProductCode)
entry=$(export_key "$UNINSTALL_KEY\\$product") || fail "no Programs and Features entry for $product"
[ "$(install_location "$product")" = 'C:\Program Files\text-rotation\' ] ||
    fail "InstallLocation is '$(install_location "$product")'"
for line in '"DisplayName"="Вращение текста относительно точки"' '"DisplayVersion"="1.0.0"' \
            '"Publisher"="text-rotation developers"' '"NoModify"=dword:00000001'; do
    grep -qxF "$line" <<<"$entry" || fail "Programs and Features entry lacks $line: $entry"
done
grep -q '^"Comments"=".*лицензии MIT' <<<"$entry" || fail "no licence in the entry: $entry"
# The icon Programs and Features shows comes from the product's registration, cached by msiexec.
products=$(export_key 'HKLM\Software\Classes\Installer\Products') || fail "no products registered"
icon=$(awk 'BEGIN { RS = "" } /\n"ProductName"="Вращение текста относительно точки"\n/' <<<"$products" |
    sed -n 's/^"ProductIcon"="\(.*\)"$/\1/p')
[ -n "$icon" ] || fail "no product icon registered: $products"
[ -s "$(winepath -u "${icon//\\\\/\\}")" ] || fail "the registered icon $icon is no file"
grep -qF -- "${icon//\\\\/\\}" "$WORK/shortcut.txt" || fail "the shortcut has not the product's icon: $(cat "$WORK/shortcut.txt")"

# The installed program does a turn, as it does from the zip.
start_wine_program "$installed/text-rotation.exe"
click_box # empties the box
xdotool type --delay 30 "Привет"
log_captions
# The press comes after the keys: Wine hands the program both in their order.
click_in_area 200 100
wait_for_logged_end 15
check_clockwise_captions 200 100
xdotool windowactivate --sync "$WID" key alt+F4
wait_for_exit 10
[ "$EXIT_STATUS" = 0 ] || fail "exit code $EXIT_STATUS"

msiexec /x "$MSI" || fail "removal failed: $(cat "$WORK/msiexec.log")"
snapshot after
# Wine makes the Installer cache folder on first use; Windows has it from the start.
diff "$WORK/before.files" "$WORK/after.files" | grep -vx '> ./drive_c/windows/Installer' | grep '^[<>]' >&2 &&
    fail "files differ from before the install"
# Nothing of ours left in the registry: the product code in either form, the upgrade code in
# the form Windows Installer keys it by, the program's name (its install folder's too) and its
# Russian one, which Wine writes as \x escapes. Each is first seen in the installed registry, so
# that a search that could never match fails. (No whole diff: Wine rewrites its device keys at
# every start, and Windows Installer's own emptied folders stay, as they do on Windows.)
upgrade=$(property "$MSI" UpgradeCode)
for ours in "$(tr -d '{}' <<<"$product")" "$(squished "$product")" "$(squished "$upgrade")" \
            text-rotation '\\x412\\x440\\x430\\x449'; do
    grep -i -n -e "$ours" "$WORK/after.registry" >&2 && fail "the registry still holds $ours"
    grep -q -i -e "$ours" "$WORK/before.registry" && fail "the registry held $ours before the install"
    grep -q -i -e "$ours" "$WORK/installed.registry" || fail "the install wrote no $ours: the search would miss it"
done
echo "msi: ok"
