# The changes msi.sh makes to the database wixl wrote, so that it holds what Windows Installer's
# own validation (the ICE rules) asks for. Sourced by msi.sh, which defines die.
HERE_TABLES="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# A table's rows as msiinfo exports them, without the column types and keys; with "header",
# the column names first.
table_rows() {
    msiinfo export "$1" "$2" | tr -d '\r' | awk -v header="${3:-}" 'NR == 1 && header != "" || NR > 3'
}

property_value() {
    table_rows "$1" Property | awk -F'\t' -v name="$2" '$1 == name { print $2 }'
}

# Runs the UPDATE of one field given as "table  key column  key  column  value" lines on stdin.
update_fields() {
    local msi="$1" table key_column key column value
    while IFS=$'\t' read -r table key_column key column value; do
        [[ "$value$key" != *"'"* ]] || die "a quote in $table.$column: $value"
        msibuild "$msi" -q "UPDATE \`$table\` SET \`$column\` = '$value' WHERE \`$key_column\` = '$key'"
    done
}

# ICE03: a short|long pair for every File, Directory and Shortcut name that is not 8.3 itself.
add_short_names() {
    local msi="$1"
    {
        table_rows "$msi" Component | awk -F'\t' '{ print "C\t" $1 "\t" $3 }'
        table_rows "$msi" File | awk -F'\t' '{ print "F\t" $1 "\t" $2 "\t" $3 }'
        table_rows "$msi" Directory | awk -F'\t' '{ print "D\t" $1 "\t" $2 "\t" $3 }'
        table_rows "$msi" Shortcut | awk -F'\t' '{ print "S\t" $1 "\t" $2 "\t" $3 }'
    } | perl "$HERE_TABLES/short-names.pl" | update_fields "$msi"
}

# Each file's version and languages from its version resource, as repairs, patches and
# upgrades compare them; a versioned file is compared by version only, so its hash goes
# (MsiFileHash is for unversioned files). $2 lists "file key  path" lines.
set_file_versions() {
    local msi="$1" key path version languages
    while IFS=$'\t' read -r key path; do
        # wrestool refuses files that are not programs: those have no version either.
        IFS=$'\t' read -r version languages < <({ wrestool -x --raw -t16 "$path" 2>/dev/null || true; } |
            perl "$HERE_TABLES/pe-version.pl" || echo "error") || continue
        [ "$version" != error ] || die "cannot read the version resource of $path"
        printf 'File\tFile\t%s\tVersion\t%s\nFile\tFile\t%s\tLanguage\t%s\n' "$key" "$version" "$key" "$languages"
        msibuild "$msi" -q "DELETE FROM \`MsiFileHash\` WHERE \`File_\` = '$key'"
    done <"$2" >"$2.versions"
    update_fields "$msi" <"$2.versions"
}

# A folder given on the command line reaches the installation itself also when a user without
# administrator rights starts it and Windows raises it: INSTALLDIR is a secure property.
secure_install_folder() {
    local msi="$1" secure
    secure="$(property_value "$msi" SecureCustomProperties)"
    msibuild "$msi" -q "UPDATE \`Property\` SET \`Value\` = '${secure:+$secure;}INSTALLDIR'
        WHERE \`Property\` = 'SecureCustomProperties'"
}

# wixl makes every table it knows; those left empty only lengthen the validation.
drop_empty_tables() {
    local msi="$1" table
    for table in $(msiinfo tables "$msi"); do
        [[ "$table" == _* ]] && continue
        [ -n "$(table_rows "$msi" "$table")" ] || msibuild "$msi" -q "DROP TABLE \`$table\`"
    done
}

# The _Validation rows of the tables the package has, from $2; then every column of every
# table must have one, or the validation tools cannot check it.
add_validation() {
    local msi="$1" idt="$2" tables table missing
    tables="$(msiinfo tables "$msi" | grep -v '^_' | sort)"
    mkdir -p "$WORK/validation"
    grep -v '^#' "$idt" | awk -F'\t' -v tables="$tables" '
        BEGIN { n = split(tables, list, "\n"); for (i = 1; i <= n; i++) present[list[i]] = 1; present["_Validation"] = 1 }
        NR <= 3 || present[$1]' | sed 's/$/\r/' >"$WORK/validation/_Validation.idt"
    (cd "$WORK/validation" && msibuild "$msi" -i _Validation.idt)
    for table in $tables _Validation; do
        msiinfo export "$msi" "$table" | sed -n 1p | tr -d '\r' | tr '\t' '\n' | sed "s/^/$table\t/"
    done | LC_ALL=C sort >"$WORK/validation/columns"
    table_rows "$msi" _Validation | cut -f 1,2 | LC_ALL=C sort >"$WORK/validation/described"
    missing="$(LC_ALL=C comm -23 "$WORK/validation/columns" "$WORK/validation/described" | tr '\t\n' '. ')"
    [ -z "$missing" ] || die "no _Validation rows for $missing(add them to $idt)"
}

# The summary in the package's own code page, as the Installer API and Explorer decode it
# (wixl writes it in UTF-8), and the template naming the package's language, not wixl's 1033.
recode_summary() {
    local msi="$1" codepage language
    mkdir -p "$WORK/summary"
    msiinfo export "$msi" _SummaryInformation | tr -d '\r' >"$WORK/summary/utf-8"
    codepage="$(awk -F'\t' 'NR > 3 && $1 == 1 { print $2 }' "$WORK/summary/utf-8")"
    language="$(property_value "$msi" ProductLanguage)"
    [ -n "$codepage" ] && [ -n "$language" ] || die "no code page or product language"
    awk -F'\t' -v OFS='\t' -v language="$language" 'NR > 3 && $1 == 7 { $2 = "x64;" language } { print }' \
        "$WORK/summary/utf-8" | iconv -f UTF-8 -t "CP$codepage" | sed 's/$/\r/' \
        >"$WORK/summary/_SummaryInformation.idt" || die "the summary holds letters code page $codepage lacks"
    (cd "$WORK/summary" && msibuild "$msi" -i _SummaryInformation.idt)
}
