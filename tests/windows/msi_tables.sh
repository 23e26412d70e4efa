#!/usr/bin/env bash
# The MSI as validation and deployment tools read it, from its tables (msi_rules.py): a
# _Validation row for every column and every field valid by it (ICE03), 8.3 short names, the
# Start-menu shortcut keyed under HKCU (ICE38, ICE43), an upgrade that removes older versions
# only and stops at a newer one (ICE61), the summary in the package's code page, file versions
# from the files themselves, and one version and publisher with the program's. And its
# identity: another build of the same version, made from the same files, is the same product
# with a new package code; a later version is another product.
source "$(dirname "$0")/wine-window.sh"
source "$(dirname "$0")/msi-common.sh"
unpack_zip

version=$(project_version) || fail "no project version in $WINDOWS_BUILD_DIR/CMakeCache.txt"
for package in "$ZIP" "$MSI"; do
    [[ "$(basename "$package")" == "text-rotation-$version-win64."* ]] ||
        fail "$(basename "$package") is not named for version $version"
done
python3 "$(dirname "$0")/msi_rules.py" "$MSI" "$APP_DIR" "$version" || fail "the MSI breaks the rules above"

later=$(next_version "$version")
msi_build "$WORK/again.msi"
msi_build "$WORK/later.msi" "$later"

product=$(property "$MSI" ProductCode)
[ "$(property "$WORK/again.msi" ProductCode)" = "$product" ] ||
    fail "two builds of $version have the product codes $product and $(property "$WORK/again.msi" ProductCode)"
[ "$(package_code "$WORK/again.msi")" != "$(package_code "$MSI")" ] ||
    fail "two builds share the package code $(package_code "$MSI")"
[ "$(property "$WORK/later.msi" ProductVersion)" = "$later" ] || fail "msi.sh did not take the version $later"
[ "$(property "$WORK/later.msi" ProductCode)" != "$product" ] || fail "version $later has the product code of $version"
[ "$(property "$WORK/later.msi" UpgradeCode)" = "$(property "$MSI" UpgradeCode)" ] ||
    fail "version $later has another upgrade code"
echo "msi tables: ok (product $product)"
