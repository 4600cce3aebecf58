#!/usr/bin/env bash
# scripts/setup against stand-ins for dpkg-query, apt-get and sleep: while another program
# holds the package lock it says so once and waits, then installs what is missing; any
# other failure of apt ends it at once with apt's words; nothing missing asks apt nothing.
set -euo pipefail
src="$(cd "$(dirname "$0")/../.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
bin="$tmp/bin"
mkdir -p "$bin"
# Every package is installed but the one named in $MISSING.
cat >"$bin/dpkg-query" <<'SH'
#!/usr/bin/env bash
[ "${!#}" = "${MISSING:-}" ] && exit 1
printf 'install ok installed'
SH
# Fails the first $LOCKED calls as a held lock does, then $ERROR if set, else succeeds.
cat >"$bin/apt-get" <<'SH'
#!/usr/bin/env bash
echo "apt-get $*" >>"$CALLS"
n=$(grep -c '^apt-get' "$CALLS")
if [ "$n" -le "${LOCKED:-0}" ]; then
    echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4711 (apt)" >&2
    exit 100
fi
if [ -n "${ERROR:-}" ]; then
    echo "$ERROR" >&2
    exit 100
fi
SH
printf '#!/usr/bin/env bash\necho "sleep $*" >>"$CALLS"\n' >"$bin/sleep"
printf '#!/usr/bin/env bash\nexec "$@"\n' >"$bin/sudo"
chmod +x "$bin"/*
export CALLS="$tmp/calls"

setup() {
    : >"$CALLS"
    set +e
    out="$(PATH="$bin:$PATH" "$src/scripts/setup" 2>&1)"
    status=$?
    set -e
}

# The lock is held for the first two tries of the update.
MISSING=poppler-utils LOCKED=2 setup
[ "$status" -eq 0 ] || fail "a held lock ended the set-up ($status): $out"
[ "$(grep -c 'waiting for it' <<<"$out")" -eq 1 ] || fail "not told once of the wait: $out"
[ "$(grep -c '^sleep' "$CALLS")" -eq 2 ] || fail "no wait between the tries: $(cat "$CALLS")"
[ "$(grep -c '^apt-get.* update' "$CALLS")" -eq 3 ] || fail "the update not tried again: $(cat "$CALLS")"
grep -q '^apt-get.* install .*poppler-utils$' "$CALLS" || fail "nothing installed: $(cat "$CALLS")"

# Any other failure is told with apt's words, without waiting.
MISSING=poppler-utils ERROR="E: Unable to locate package poppler-utils" setup
[ "$status" -ne 0 ] || fail "a failed update passed: $out"
grep -q "Unable to locate package poppler-utils" <<<"$out" || fail "apt's message not shown: $out"
if grep -q '^sleep' "$CALLS" || grep -q 'waiting' <<<"$out"; then fail "waited for no lock: $out"; fi

# Everything there: apt is not asked.
MISSING="" setup
[ "$status" -eq 0 ] && [ -z "$out" ] && [ ! -s "$CALLS" ] || fail "asked apt with nothing missing: $out"
echo ok
