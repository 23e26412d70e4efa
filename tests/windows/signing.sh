#!/usr/bin/env bash
# Release signing, with throwaway certificates made here with openssl. Given a code-signing key,
# the deployment signs every PE file it ships and the MSI (SHA-256), and each signature verifies
# with osslsigncode: the files of the folder, of the zip and inside the MSI, and the MSI itself.
# A key whose certificate chain cannot be verified (its issuer is in neither the key file nor
# the system's roots) stops the deployment. Without a key it says in one line that the build is
# unsigned, and nothing is signed. Each deployment goes to a folder of the test's own, from the
# build scripts/windows made.
source "$(dirname "$0")/wine-window.sh"
command -v osslsigncode >/dev/null && command -v openssl >/dev/null ||
    fail "osslsigncode and openssl are missing (scripts/windows installs them)"
DEPLOY="$WINDOWS_ROOT/packaging/windows/deploy.sh"
KEYS="$WORK/keys"
mkdir -p "$KEYS"
printf 'throwaway password\n' >"$KEYS/password"

# A certificate for code signing, valid today, signed by the CA key $2 (or by itself), its key
# and certificate packed into the PKCS#12 file $1.p12 that signing reads.
make_key() {
    local name="$1" issuer="${2:-}" sign=()
    openssl req -new -newkey rsa:2048 -nodes -keyout "$KEYS/$name.key" -subj "/CN=text-rotation test $name" \
        -out "$KEYS/$name.csr" 2>/dev/null || fail "openssl could not make the key $name"
    if [ -n "$issuer" ]; then
        sign=(-CA "$KEYS/$issuer.pem" -CAkey "$KEYS/$issuer.key")
    else
        sign=(-signkey "$KEYS/$name.key")
    fi
    openssl x509 -req -in "$KEYS/$name.csr" "${sign[@]}" -days 2 -sha256 -out "$KEYS/$name.pem" \
        -extfile <(printf 'keyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n') 2>/dev/null ||
        fail "openssl could not make the certificate $name"
    openssl pkcs12 -export -inkey "$KEYS/$name.key" -in "$KEYS/$name.pem" -passout "file:$KEYS/password" \
        -out "$KEYS/$name.p12" || fail "openssl could not pack $name"
}

# deploy.sh into $WORK/$1, with the key $2 (none when empty); its output in $WORK/$1.log.
deploy() {
    local out="$WORK/$1" key="$2"
    if [ -n "$key" ]; then
        TEXT_ROTATION_SIGNING_KEY="$KEYS/$key.p12" TEXT_ROTATION_SIGNING_PASSWORD_FILE="$KEYS/password" \
            bash "$DEPLOY" "$WINDOWS_BUILD_DIR" "$WINDOWS_QT_PREFIX" "$out" >"$WORK/$1.log" 2>&1
    else
        env -u TEXT_ROTATION_SIGNING_KEY -u TEXT_ROTATION_SIGNING_PASSWORD_FILE -u TEXT_ROTATION_TIMESTAMP_URL \
            bash "$DEPLOY" "$WINDOWS_BUILD_DIR" "$WINDOWS_QT_PREFIX" "$out" >"$WORK/$1.log" 2>&1
    fi
}

verifies() {
    osslsigncode verify -CAfile "$KEYS/signer.pem" -in "$1" >"$WORK/verify.log" 2>&1
}

# The folder under $1 that holds the program.
program_folder() {
    local exe
    exe=$(find "$1" -name text-rotation.exe -print -quit)
    [ -n "$exe" ] || fail "no text-rotation.exe under $1"
    dirname "$exe"
}

# The PE files of the program's folder under $1, relative to it.
programs_in() {
    local folder
    folder=$(program_folder "$1")
    (cd "$folder" && find . -type f \( -iname '*.exe' -o -iname '*.dll' \) | LC_ALL=C sort)
}

make_key signer
make_key issuer
make_key stranger issuer

deploy unsigned "" || fail "the unsigned deployment failed: $(cat "$WORK/unsigned.log")"
[ "$(grep -c '^deploy.sh: unsigned build' "$WORK/unsigned.log")" = 1 ] ||
    fail "the unsigned deployment does not say so in one line: $(cat "$WORK/unsigned.log")"
# Found first: a missing file would otherwise pass as one that does not verify.
unsigned=$(program_folder "$WORK/unsigned") || fail "no text-rotation.exe in $WORK/unsigned"
exe="$unsigned/text-rotation.exe"
msi=$(compgen -G "$WORK/unsigned/text-rotation-*-win64.msi") || fail "no MSI in $WORK/unsigned"
! verifies "$exe" || fail "the unsigned build's program is signed"
! verifies "$msi" || fail "the unsigned build's MSI is signed"

deploy signed signer || fail "the signed deployment failed: $(cat "$WORK/signed.log")"
! grep -q '^deploy.sh: unsigned build' "$WORK/signed.log" || fail "the signed deployment says it is unsigned"
msi=$(compgen -G "$WORK/signed/text-rotation-*-win64.msi") || fail "no MSI in $WORK/signed"
zip=$(compgen -G "$WORK/signed/text-rotation-*-win64.zip") || fail "no zip in $WORK/signed"
mkdir -p "$WORK/from-zip" "$WORK/from-msi"
(cd "$WORK/from-zip" && cmake -E tar xf "$zip") || fail "could not unpack $zip"
(cd "$WORK/from-msi" && msiextract "$msi" >/dev/null) || fail "could not unpack $msi"
[ "$(programs_in "$WORK/from-zip")" = "$(programs_in "$WORK/from-msi")" ] ||
    fail "the zip and the MSI ship other programs"
for folder in "$WORK/from-zip" "$WORK/from-msi"; do
    programs=$(programs_in "$folder")
    while IFS= read -r program; do
        program="$(program_folder "$folder")/$program"
        verifies "$program" || fail "$program does not verify: $(cat "$WORK/verify.log")"
        grep -q '^Message digest algorithm *: SHA256' "$WORK/verify.log" || fail "$program is not signed with SHA-256"
    done <<<"$programs"
done
verifies "$msi" || fail "the MSI does not verify: $(cat "$WORK/verify.log")"
msiinfo tables "$msi" >/dev/null || fail "the signed MSI is no database msiinfo can read"

deploy refused stranger &&
    fail "a signature that does not verify let the deployment through: $(cat "$WORK/refused.log")"
grep -q 'does not verify' "$WORK/refused.log" || fail "the refusal does not say why: $(cat "$WORK/refused.log")"
echo "signing: ok ($(wc -l <<<"$programs") programs and the MSI)"
