# The start every command-line test shares: the doz program and the source tree from
# the arguments, a scratch folder that goes when the test ends, and fail, which says
# what broke and stops the test.
set -eu
doz="$1"
src="${2:-}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
