#!/usr/bin/env bash
# The MSI's installs one after another, silent, as an administrator deploys them, under Wine:
# first into a folder of the administrator's choosing (INSTALLDIR, with a space and Cyrillic
# letters); then, without INSTALLDIR, the same package again (a maintenance install), a repair
# of a deleted file, another build of the same version (the same product, reinstalled from the
# new package) and a later version (an upgrade). Each leaves the program in the chosen folder,
# where Programs and Features' one entry says it is (InstallLocation), and nothing in Program
# Files. An older version is refused while a newer one is installed; the removal takes the
# folder and the values that remembered it. The later and the rebuilt package are made here,
# by msi.sh from the files of the build's zip.
source "$(dirname "$0")/wine-window.sh"
source "$(dirname "$0")/msi-common.sh"
start_wine_display
unpack_zip
# msibuild leaves copies of the MSI's icons where it runs.
cd "$WORK"

version=$(property "$MSI" ProductVersion)
later=$(next_version "$version")
msi_build "$WORK/again.msi"
msi_build "$WORK/later.msi" "$later"

chosen_windows='C:\Вращение текста\'
chosen="$WINEPREFIX/drive_c/Вращение текста"
default="$WINEPREFIX/drive_c/Program Files/text-rotation"

# The program in the chosen folder only, one entry in Programs and Features: product $2's,
# with the chosen folder as its location. $1 says after what.
expect_in_chosen_folder() {
    diff <(cd "$APP_DIR" && find . | LC_ALL=C sort) <(cd "$chosen" 2>/dev/null && find . | LC_ALL=C sort) >&2 ||
        fail "$1: the chosen folder does not hold the program"
    [ ! -e "$default" ] || fail "$1: files went to Program Files: $(find "$default")"
    [ "$(entries)" = "$2" ] || fail "$1: Programs and Features lists $(entries | tr '\n' ' '), not $2 alone"
    [ "$(install_location "$2")" = "$chosen_windows" ] ||
        fail "$1: InstallLocation is '$(install_location "$2")', not '$chosen_windows'"
}

product=$(property "$MSI" ProductCode)
msiexec /i "$MSI" INSTALLDIR="$chosen_windows" || fail "the install failed: $(cat "$WORK/msiexec.log")"
expect_in_chosen_folder "the install" "$product"

msiexec /i "$MSI" || fail "the maintenance install failed: $(cat "$WORK/msiexec.log")"
expect_in_chosen_folder "the same package again" "$product"

rm "$chosen/Qt6Gui.dll"
msiexec /i "$MSI" REINSTALL=ALL REINSTALLMODE=amus || fail "the repair failed: $(cat "$WORK/msiexec.log")"
expect_in_chosen_folder "the repair" "$product"

# Windows refuses another package of an installed product unless told to take it: REINSTALLMODE's
# v replaces the cached package with the new one. (Wine takes it either way.)
[ "$(property "$WORK/again.msi" ProductCode)" = "$product" ] || fail "the rebuild is another product"
msiexec /i "$WORK/again.msi" REINSTALL=ALL REINSTALLMODE=vomus ||
    fail "the rebuild's install failed: $(cat "$WORK/msiexec.log")"
expect_in_chosen_folder "the rebuild of $version" "$product"
registration=$(export_key "HKLM\\Software\\Classes\\Installer\\Products\\$(squished "$product")") ||
    fail "the product's registration cannot be read: $(cat "$WORK/reg.log")"
registered=$(sed -n 's/^"PackageCode"="\(.*\)"$/\1/p' <<<"$registration")
[ "$registered" = "$(squished "$(package_code "$WORK/again.msi")")" ] ||
    fail "the product's registered package is $registered, not the rebuild's $(package_code "$WORK/again.msi")"

msiexec /i "$WORK/later.msi" || fail "the upgrade to $later failed: $(cat "$WORK/msiexec.log")"
expect_in_chosen_folder "the upgrade to $later" "$(property "$WORK/later.msi" ProductCode)"

msiexec /i "$MSI" && fail "version $version went in over $later"
expect_in_chosen_folder "the refused downgrade" "$(property "$WORK/later.msi" ProductCode)"

msiexec /x "$WORK/later.msi" || fail "the removal failed: $(cat "$WORK/msiexec.log")"
[ -z "$(entries)" ] || fail "entries left: $(entries)"
[ ! -e "$chosen" ] || fail "the chosen folder is left: $(find "$chosen")"
[ ! -e "$default" ] || fail "a folder in Program Files is left: $(find "$default")"
for key in 'HKLM\Software\text-rotation' 'HKCU\Software\text-rotation'; do
    ! export_key "$key" >/dev/null || fail "$key is left: $(export_key "$key")"
done
echo "msi upgrade: ok"
