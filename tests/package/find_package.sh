# Installs the build into a scratch prefix, builds examples/host_program against it
# with find_package(doz), and runs the program.
set -eu
build="$1"
src="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/prefix" > "$tmp/install.log"
cmake -S "$src/examples/host_program" -B "$tmp/build" -G Ninja -DCMAKE_PREFIX_PATH="$tmp/prefix" \
  -DCMAKE_BUILD_TYPE=Release > "$tmp/configure.log"
cmake --build "$tmp/build" > "$tmp/build.log"
"$tmp/build/board_host" "$tmp/out.png"
head -c 8 "$tmp/out.png" | od -An -tx1 | grep -q '89 50 4e 47' || { echo "FAIL: no PNG" >&2; exit 1; }
[ -x "$tmp/prefix/bin/doz" ] || { echo "FAIL: doz not installed" >&2; exit 1; }

# The whole host program shown in docs/api.md, built the way it says.
mkdir -p "$tmp/doc"
awk -v dir="$tmp/doc" '
  /^```cmake$/ { file = dir "/CMakeLists.txt"; next }
  /^```cpp$/ { file = dir "/main.cpp"; next }
  /^```/ { file = ""; next }
  file != "" { print > file }
' "$src/docs/api.md"
cmake -S "$tmp/doc" -B "$tmp/doc/build" -G Ninja -DCMAKE_PREFIX_PATH="$tmp/prefix" > "$tmp/doc.log"
cmake --build "$tmp/doc/build" >> "$tmp/doc.log"
(cd "$tmp" && "$tmp/doc/build/my_host") && [ -s "$tmp/my_host.png" ] || { echo "FAIL: the program in docs/api.md" >&2; cat "$tmp/doc.log" >&2; exit 1; }
echo ok
