# The test command only checks for packages: scripts/deps.sh --check names what is
# missing and fails, and never calls apt-get, even as root; without --check, as
# root, it installs exactly what is missing.
#   deps_check.sh SOURCE
set -eu
src="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# A machine on which only cmake and g++ are installed, and apt-get writes down its calls.
mkdir "$tmp/bin"
cat > "$tmp/bin/dpkg-query" <<'FAKE'
#!/bin/sh
for last; do :; done
case "$last" in cmake|g++) printf 'install ok installed' ;; *) exit 1 ;; esac
FAKE
printf '#!/bin/sh\necho "$@" >> "%s/apt.log"\n' "$tmp" > "$tmp/bin/apt-get"
printf '#!/bin/sh\necho 0\n' > "$tmp/bin/id"
chmod +x "$tmp/bin/"*
set +e
PATH="$tmp/bin:$PATH" bash "$src/scripts/deps.sh" --check 2> "$tmp/err"
status=$?
set -e
[ "$status" -eq 1 ] || fail "--check with packages missing exited $status"
grep -q '^deps: not installed: ninja-build clang-14 ' "$tmp/err" || fail "--check does not name them: $(cat "$tmp/err")"
grep -qw cmake "$tmp/err" && fail "--check names an installed package"
[ ! -e "$tmp/apt.log" ] || fail "--check called apt-get: $(cat "$tmp/apt.log")"
grep -q 'deps.sh --check' "$src/scripts/test.sh" || fail "scripts/test.sh does not only check"
PATH="$tmp/bin:$PATH" bash "$src/scripts/deps.sh" > /dev/null 2>&1 || fail "installing failed"
grep -q '^install .*ninja-build' "$tmp/apt.log" && ! grep -qw cmake "$tmp/apt.log" || fail "installed: $(cat "$tmp/apt.log")"
echo ok
