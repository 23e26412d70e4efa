# Authenticode signatures for what the Windows build ships, with osslsigncode. Sourced by
# deploy.sh. The key comes from the environment, never from the tree:
#   TEXT_ROTATION_SIGNING_KEY            a PKCS#12 file: the code-signing key and its certificates
#   TEXT_ROTATION_SIGNING_PASSWORD_FILE  a file whose first line is that file's password
#   TEXT_ROTATION_TIMESTAMP_URL          optional: an RFC 3161 time-stamp server, so that the
#                                        signatures stay valid after the certificate expires
# Without a key nothing is signed and signing_start says so in one line. Every signature is
# checked as it is made; a file that does not verify stops the build.

# The program's name, shown by UAC and the file's properties beside the publisher.
SIGNING_DESCRIPTION=""
SIGNING_WORK=""
SIGNING_TRUST=""

signing_enabled() {
    [ -n "${TEXT_ROTATION_SIGNING_KEY:-}" ]
}

# Checks the key and its password and sets up the trust the checks use: the system's roots and
# the certificates the key file brings (a release key's chain up to its root; the test's own
# certificate). $1 is the description, $2 a folder for the work files.
signing_start() {
    SIGNING_DESCRIPTION="$1"
    SIGNING_WORK="$2"
    if ! signing_enabled; then
        echo "deploy.sh: unsigned build (TEXT_ROTATION_SIGNING_KEY is not set)"
        return 0
    fi
    local key="$TEXT_ROTATION_SIGNING_KEY" password="${TEXT_ROTATION_SIGNING_PASSWORD_FILE:-}"
    command -v osslsigncode >/dev/null || die "osslsigncode is missing (scripts/windows installs it)"
    command -v openssl >/dev/null || die "openssl is missing (scripts/windows installs it)"
    [ -f "$key" ] || die "TEXT_ROTATION_SIGNING_KEY: no file $key"
    [ -n "$password" ] && [ -f "$password" ] ||
        die "TEXT_ROTATION_SIGNING_PASSWORD_FILE must name the file with the key's password"
    SIGNING_TRUST="$SIGNING_WORK/trust.pem"
    # OpenSSL 3 reads older PKCS#12 files only with its legacy algorithms.
    openssl pkcs12 -in "$key" -passin "file:$password" -nokeys -out "$SIGNING_TRUST" 2>/dev/null ||
        openssl pkcs12 -legacy -in "$key" -passin "file:$password" -nokeys -out "$SIGNING_TRUST" 2>/dev/null ||
        die "cannot read the certificates of $key with the password in $password"
    if [ -f /etc/ssl/certs/ca-certificates.crt ]; then
        cat /etc/ssl/certs/ca-certificates.crt >>"$SIGNING_TRUST"
    fi
    echo "deploy.sh: signing with $key${TEXT_ROTATION_TIMESTAMP_URL:+, time-stamped by $TEXT_ROTATION_TIMESTAMP_URL}"
}

# Fails unless FILE carries a signature that verifies: the digest of the file as it is now, and
# the signer's certificate chain.
signature_verifies() {
    osslsigncode verify -CAfile "$SIGNING_TRUST" -TSA-CAfile "$SIGNING_TRUST" -in "$1" \
        >"$SIGNING_WORK/verify.log" 2>&1 || { cat "$SIGNING_WORK/verify.log" >&2; return 1; }
}

# Signs each FILE in place (SHA-256) when a key is set, and checks the signature.
sign_files() {
    signing_enabled || return 0
    local file signed="$SIGNING_WORK/signed" timestamp=()
    [ -n "${TEXT_ROTATION_TIMESTAMP_URL:-}" ] && timestamp=(-ts "$TEXT_ROTATION_TIMESTAMP_URL")
    for file in "$@"; do
        rm -f "$signed"
        osslsigncode sign -pkcs12 "$TEXT_ROTATION_SIGNING_KEY" -readpass "$TEXT_ROTATION_SIGNING_PASSWORD_FILE" \
            -h sha256 -n "$SIGNING_DESCRIPTION" "${timestamp[@]}" -in "$file" -out "$signed" \
            >"$SIGNING_WORK/sign.log" 2>&1 || { cat "$SIGNING_WORK/sign.log" >&2; die "could not sign $file"; }
        # Into the file itself, which keeps its mode.
        cat "$signed" >"$file"
        signature_verifies "$file" || die "the signature of $file does not verify"
    done
}
