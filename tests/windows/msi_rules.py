#!/usr/bin/env python3
"""The rules the MSI is held to by Windows Installer's validation (the ICE rules Orca and MsiVal2
run) and by the tools that deploy and detect it, checked on its tables:
  msi_rules.py MSI PROGRAM_FOLDER VERSION
PROGRAM_FOLDER is the unpacked zip, the files the MSI must install; VERSION the project's.
Prints every broken rule and exits 1 if there is one."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import msidb  # noqa: E402
import versioninfo  # noqa: E402

PROFILE_FOLDERS = {"AppDataFolder", "DesktopFolder", "FavoritesFolder", "LocalAppDataFolder",
                   "MyPicturesFolder", "NetHoodFolder", "PersonalFolder", "PrintHoodFolder",
                   "ProgramMenuFolder", "RecentFolder", "SendToFolder", "StartMenuFolder",
                   "StartupFolder", "TemplateFolder"}
HKCU = "1"
RUSSIAN_CODEPAGE = 1251
REGISTRY_KEY_PATH = 0x4
ONLY_DETECT = 0x2
MIN_INCLUSIVE = 0x100
MAX_INCLUSIVE = 0x200
SHORT_NAME = re.compile(r"^[\x21-\x2d\x2f-\x7e]{1,8}(\.[\x21-\x2d\x2f-\x7e]{1,3})?$")
NOT_IN_SHORT_NAME = re.compile(r'[\\?|><:/*"+,;=\[\]]')
NOT_IN_LONG_NAME = re.compile(r'[\\?|><:/*"]')
IDENTIFIER = re.compile(r"^[A-Za-z_][A-Za-z0-9_.]*$")
GUID = re.compile(r"^\{[0-9A-F]{8}-([0-9A-F]{4}-){3}[0-9A-F]{12}\}$")
VERSION = re.compile(r"^\d+(\.\d+){0,3}$")
LANGUAGE = re.compile(r"^\d+(,\d+)*$")

problems = []


def problem(rule, text):
    problems.append("%s: %s" % (rule, text))


def is_short_name(name):
    return bool(SHORT_NAME.match(name)) and not NOT_IN_SHORT_NAME.search(name)


def is_filename(value):
    """ICE03's Filename: an 8.3 name, or "short|long" with an 8.3 short name."""
    short, bar, long_name = value.partition("|")
    if not bar:
        return is_short_name(value)
    return is_short_name(short) and long_name != "" and not NOT_IN_LONG_NAME.search(long_name)


def version_tuple(text):
    return tuple(int(part) for part in text.split("."))


def category_holds(category, value, table, row):
    if category in ("Identifier", "Property"):
        return bool(IDENTIFIER.match(value))
    if category == "UpperCase":
        return value == value.upper()
    if category == "Guid":
        return bool(GUID.match(value))
    if category == "Filename":
        return is_filename(value)
    if category == "DefaultDir":
        # A root folder's is the source's name or a property; the others' "target[:source]".
        if row.get("Directory_Parent", "") in ("", row.get("Directory")):
            return bool(IDENTIFIER.match(value))
        return all(part == "." or is_filename(part) for part in value.split(":"))
    if category == "Version":
        return bool(VERSION.match(value)) and all(int(part) <= 65535 for part in value.split("."))
    if category == "Language":
        return bool(LANGUAGE.match(value))
    if category == "RegPath":
        return not value.startswith("\\")
    if category == "Cabinet":
        return bool(IDENTIFIER.match(value[1:])) if value.startswith("#") else is_short_name(value)
    return True


def check_validation_table(tables):
    """ICE01-ICE03's ground: a _Validation row for every column, agreeing with its type."""
    if "_Validation" not in tables:
        problem("_Validation", "no _Validation table: no validation tool can run the ICEs")
        return {}
    rules = {(row["Table"], row["Column"]): row for row in tables["_Validation"].rows}
    for table in tables.values():
        for column in table.columns:
            rule = rules.get((table.name, column))
            if rule is None:
                problem("_Validation", "no row for %s.%s" % (table.name, column))
            elif (rule["Nullable"] == "Y") != table.nullable(column):
                problem("_Validation", "%s.%s is %s, its row says Nullable=%s" %
                        (table.name, column, table.types[table.columns.index(column)], rule["Nullable"]))
    for table_name, column in rules:
        if table_name not in tables or column not in tables[table_name].columns:
            problem("_Validation", "a row for %s.%s, which the package has not" % (table_name, column))
    return rules


def check_cell(tables, table, row, column, rule):
    value = row[column]
    where = "%s.%s [%s]" % (table.name, column, "/".join(row[key] for key in table.keys))
    width = int(table.types[table.columns.index(column)][1:] or 0)
    if value == "":
        if rule["Nullable"] == "N":
            problem("ICE03", "%s is null" % where)
        return
    if table.is_binary(column):
        return
    if table.is_integer(column):
        number = int(value)
        if rule["MinValue"] and number < int(rule["MinValue"]) or rule["MaxValue"] and number > int(rule["MaxValue"]):
            problem("ICE03", "%s = %d, out of [%s, %s]" % (where, number, rule["MinValue"], rule["MaxValue"]))
    elif width and len(value) > width:
        problem("ICE03", "%s is longer than %d characters" % (where, width))
    if rule["Set"] and value not in rule["Set"].split(";"):
        problem("ICE03", "%s = %r, not one of %s" % (where, value, rule["Set"]))
    referenced = [tables[name] for name in rule["KeyTable"].split(";") if name in tables] if rule["KeyTable"] else []
    is_reference = any(value in target.key_values(int(rule["KeyColumn"] or 1)) for target in referenced)
    if rule["Category"] == "Version" and referenced and is_reference:
        return  # a companion file: the key of the file whose version it takes
    if rule["KeyTable"] and rule["Category"] != "Version" and not is_reference:
        problem("ICE03", "%s = %r is no key of %s" % (where, value, rule["KeyTable"]))
    if rule["Category"] and not category_holds(rule["Category"], value, table, row):
        problem("ICE03", "%s = %r is no valid %s" % (where, value, rule["Category"]))


def check_cells(tables, rules):
    # The _Validation table describes itself with the lists of tables other rows hold.
    for table in (table for table in tables.values() if table.name != "_Validation"):
        for row in table.rows:
            for column in table.columns:
                if (table.name, column) in rules:
                    check_cell(tables, table, row, column, rules[(table.name, column)])


def check_key_widths(tables, rules):
    """ICE32: a column that refers to another table's key is as wide as that key."""
    for (table_name, column), rule in rules.items():
        if table_name == "_Validation" or not rule["KeyTable"] or table_name not in tables:
            continue
        table = tables[table_name]
        width = table.types[table.columns.index(column)][1:]
        for target in (tables[name] for name in rule["KeyTable"].split(";") if name in tables):
            target_width = target.types[int(rule["KeyColumn"] or 1) - 1][1:]
            if width != target_width:
                problem("ICE32", "%s.%s is %s wide, the key of %s it refers to %s" %
                        (table_name, column, width, target.name, target_width))


def check_names(tables):
    """ICE03 on the names alone, whatever _Validation says: an 8.3 name or a short|long pair.
    ICE30: no two names in one folder alike, short or long, as Windows compares them."""
    components = {row["Component"]: row["Directory_"] for row in tables["Component"].rows}
    named = [(components.get(row["Component_"]), row["FileName"], "File") for row in tables["File"].rows]
    named += [(row["Directory_"], row["Name"], "Shortcut") for row in msidb.rows(tables, "Shortcut")]
    named += [(row["Directory_Parent"], row["DefaultDir"].split(":")[0], "Directory")
              for row in tables["Directory"].rows
              if row["Directory_Parent"] not in ("", row["Directory"]) and row["DefaultDir"] != "."]
    seen = {}
    for folder, name, table_name in named:
        if not is_filename(name):
            problem("ICE03", "%s name %r is neither 8.3 nor short|long" % (table_name, name))
        for part in set(name.upper().split("|")):
            if (folder, part) in seen:
                problem("ICE30", "%r and %r share the name %s in %s" % (seen[(folder, part)], name, part, folder))
            seen[(folder, part)] = name


def check_profile_components(tables):
    """ICE38 and ICE43: a component in the user's profile or with a non-advertised shortcut has
    an HKCU registry value as its key path."""
    parents = {row["Directory"]: row["Directory_Parent"] for row in tables["Directory"].rows}

    def in_profile(folder):
        while folder:
            if folder in PROFILE_FOLDERS:
                return True
            folder = parents.get(folder) if parents.get(folder) != folder else None
        return False

    features = tables["Feature"].key_values(1)
    shortcut_components = {row["Component_"] for row in msidb.rows(tables, "Shortcut") if row["Target"] not in features}
    registry = {row["Registry"]: row for row in msidb.rows(tables, "Registry")}
    for component in tables["Component"].rows:
        rules = [rule for rule, applies in (("ICE38", in_profile(component["Directory_"])),
                                            ("ICE43", component["Component"] in shortcut_components)) if applies]
        key = registry.get(component["KeyPath"])
        keyed_in_hkcu = key is not None and key["Root"] == HKCU and int(component["Attributes"]) & REGISTRY_KEY_PATH
        for rule in rules:
            if not keyed_in_hkcu:
                problem(rule, "component %s is not keyed on an HKCU registry value" % component["Component"])


def check_upgrade(tables, properties):
    """ICE61 and the major upgrade: older versions are removed, the package's own version and
    newer ones are not, and a newer one installed stops the install."""
    version = version_tuple(properties["ProductVersion"])
    secure = properties.get("SecureCustomProperties", "").split(";")
    conditions = {row["Condition"] for row in msidb.rows(tables, "LaunchCondition")}
    removes_older = refuses_newer = False
    for row in tables["Upgrade"].rows:
        attributes = int(row["Attributes"])
        low = version_tuple(row["VersionMin"]) if row["VersionMin"] else None
        high = version_tuple(row["VersionMax"]) if row["VersionMax"] else None
        if low is None and high is None:
            problem("ICE61", "an upgrade row with neither VersionMin nor VersionMax")
        above_low = low is None or version > low or version == low and attributes & MIN_INCLUSIVE
        below_high = high is None or version < high or version == high and attributes & MAX_INCLUSIVE
        if row["ActionProperty"] not in secure:
            problem("ICE61", "%s is not a secure property" % row["ActionProperty"])
        if attributes & ONLY_DETECT:
            refuses_newer |= (low == version and not attributes & MIN_INCLUSIVE and high is None and
                              "NOT " + row["ActionProperty"] in conditions)
        elif above_low and below_high:
            problem("ICE61", "the upgrade %s..%s removes the package's own version" %
                    (row["VersionMin"], row["VersionMax"]))
        else:
            removes_older |= high == version and low is None
    if not removes_older:
        problem("upgrade", "no row removes every older version")
    if not refuses_newer:
        problem("upgrade", "a newer version installed does not stop the install")


def check_identity(properties):
    # How the product code follows from the version is msi_tables.sh's to check, on rebuilds and
    # a later version; here only what any package's codes must be.
    for name in ("ProductCode", "UpgradeCode"):
        if not GUID.match(properties.get(name, "")):
            problem("identity", "%s %r is not a GUID in upper case and braces" % (name, properties.get(name)))
    if properties.get("ProductCode") == properties.get("UpgradeCode"):
        problem("identity", "the product code is the upgrade code")


def check_summary(msi, properties):
    summary = msidb.summary(msi)
    codepage = int(summary.get(1, b"0"))
    if not codepage == msidb.codepage(msi) == RUSSIAN_CODEPAGE:
        problem("summary", "code page %d, the database's %d" % (codepage, msidb.codepage(msi)))
    texts = {number: summary.get(number, b"").decode("cp%d" % codepage, "replace") for number in (3, 4, 6, 7)}
    expected = {3: properties["ProductName"], 4: properties["Manufacturer"], 7: "x64;" + properties["ProductLanguage"]}
    for number, want in expected.items():
        if texts[number] != want:
            problem("summary", "property %d reads %r in code page %d, not %r" % (number, texts[number], codepage, want))
    if "лицензии MIT" not in texts[6]:
        problem("summary", "the comments read %r in code page %d" % (texts[6], codepage))
    if not GUID.match(summary.get(9, b"").decode()):
        problem("summary", "no package code")


def file_paths(tables, program_folder):
    """Each File row's path in the program folder, by the folders its component names."""
    folders = {row["Directory"]: row for row in tables["Directory"].rows}
    components = {row["Component"]: row["Directory_"] for row in tables["Component"].rows}

    def path(folder):
        if folder == "INSTALLDIR":
            return program_folder
        row = folders[folder]
        return os.path.join(path(row["Directory_Parent"]), row["DefaultDir"].split(":")[0].split("|")[-1])

    return {row["File"]: os.path.join(path(components[row["Component_"]]), row["FileName"].split("|")[-1])
            for row in tables["File"].rows}


def check_files(tables, program_folder):
    """Every file of the folder, with its size; a versioned file's version and languages from
    its version resource and no hash; every unversioned file hashed."""
    try:
        paths = file_paths(tables, program_folder)
    except KeyError as missing:
        problem("files", "a file's folder %s is not in the Directory table" % missing)
        return
    shipped = {os.path.join(root, name) for root, _, names in os.walk(program_folder) for name in names}
    if set(paths.values()) != shipped:
        problem("files", "the MSI installs %s, the folder holds %s" % (sorted(paths.values()), sorted(shipped)))
    hashed = {row["File_"] for row in msidb.rows(tables, "MsiFileHash")}
    for row in tables["File"].rows:
        path = paths[row["File"]]
        if not os.path.exists(path):
            continue
        if int(row["FileSize"]) != os.path.getsize(path):
            problem("files", "%s: FileSize %s, the file has %d bytes" %
                    (row["File"], row["FileSize"], os.path.getsize(path)))
        data = versioninfo.resource(path)
        if data:
            want = (versioninfo.fixed_versions(data)[0], ",".join(map(str, versioninfo.languages(data) or [0])))
            if (row["Version"], row["Language"]) != want:
                problem("files", "%s: Version %r Language %r, its resource says %s %s" %
                        ((row["File"], row["Version"], row["Language"]) + want))
            if row["File"] in hashed:
                problem("files", "%s is versioned and hashed (MsiFileHash is for unversioned files)" % row["File"])
        elif row["Version"] or row["File"] not in hashed:
            problem("files", "%s is unversioned: no Version, and a hash in MsiFileHash" % row["File"])


def check_versions_agree(tables, properties, program_folder, version):
    if properties["ProductVersion"] != version:
        problem("versions", "ProductVersion %s, the project's %s" % (properties["ProductVersion"], version))
    exe = versioninfo.resource(os.path.join(program_folder, "text-rotation.exe"))
    values = versioninfo.strings(exe)
    if versioninfo.fixed_versions(exe) != (version + ".0",) * 2:
        problem("versions", "the exe's fixed versions are %s" % (versioninfo.fixed_versions(exe),))
    for name, want in (("CompanyName", properties["Manufacturer"]), ("ProductName", properties["ProductName"]),
                       ("ProductVersion", version), ("FileVersion", version)):
        if values.get(name) != want:
            problem("versions", "the exe's %s is %r, the MSI's %r" % (name, values.get(name), want))


def main():
    msi, program_folder, version = sys.argv[1:]
    msi = os.path.abspath(msi)
    tables = msidb.tables(msi)
    properties = msidb.property_values(tables)
    rules = check_validation_table(tables)
    check_cells(tables, rules)
    check_key_widths(tables, rules)
    check_names(tables)
    check_profile_components(tables)
    check_upgrade(tables, properties)
    check_identity(properties)
    check_summary(msi, properties)
    check_files(tables, program_folder)
    check_versions_agree(tables, properties, program_folder, version)
    for text in problems:
        print(text, file=sys.stderr)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
