# The README's quick start: two commands, prerequisites that name scripts/deps.sh, and
# a first command that builds only doz. It configures without GoogleTest (configuring
# failed where GoogleTest was missing) and the doz target needs none of the tests.
set -eu
src="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
readme="$src/README.md"
awk '/^## Quick start/ { on = 1; next } /^## / { on = 0 } on' "$readme" > "$tmp/quick"
grep -q 'scripts/deps.sh' "$tmp/quick" || fail "the quick start names no prerequisites (scripts/deps.sh)"
[ "$(grep -c '^    ' "$tmp/quick")" -eq 2 ] || fail "the quick start is not two commands"
first="$(grep -m1 '^    ' "$tmp/quick")"
case "$first" in *"--target doz"*) ;; *) fail "the first command builds more than doz: $first" ;; esac
grep -q '^    ./scripts/test.sh$' "$tmp/quick" || fail "the second command is not ./scripts/test.sh"

cmake -S "$src" -B "$tmp/build" -G Ninja -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON > "$tmp/configure.log" 2>&1 ||
  fail "configure without GoogleTest: $(tail -n 5 "$tmp/configure.log")"
ninja -C "$tmp/build" -t query doz > "$tmp/doz.deps" || fail "no doz target"
grep -q 'doz_tests' "$tmp/doz.deps" && fail "doz depends on the tests"
echo ok
