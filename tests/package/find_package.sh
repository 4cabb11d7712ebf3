# Installs the build into a scratch prefix and uses it as a stranger would, from empty
# directories: every installed header compiles on its own as <doz/...>; the program in
# docs/api.md (taken from the page) and examples/host_program build with
# find_package(doz) and doz::doz and run on each backend; the docs program builds with
# pkg-config too; both manual pages format cleanly and cover the help, and doz.drv, the
# documents and the examples are installed.
#   find_package.sh BUILD SOURCE IMAGE(ON|OFF)
set -eu
build="$1"
src="$2"
image="$3"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" > "$tmp/install.log"
backends="native"
[ "$image" = ON ] && backends="native image"

[ -x "$prefix/bin/doz" ] || fail "doz not installed"
doc=share/doc/doz
for f in share/man/man1/doz.1 share/man/man5/doz-script.5 lib/pkgconfig/doz.pc \
         $doc/LICENSE $doc/CHANGELOG.md $doc/README.md $doc/BENCHMARKS.md $doc/examples/demo.doz \
         $doc/examples/host_program/main.cpp $doc/docs/demo.png; do
  [ -s "$prefix/$f" ] || fail "$f not installed"
done
# Every page of docs/ and every example script, so that README.md's links hold there.
for f in "$src"/docs/*.md "$src"/examples/*.doz; do
  rel="${f#"$src"/}"
  cmp -s "$f" "$prefix/$doc/$rel" || fail "$doc/$rel not installed"
done
[ "$image" = ON ] && { [ -s "$prefix/share/doz/doz.drv" ] || fail "doz.drv not installed"; }

# Both manual pages format without a warning and hold what they promise.
for page in share/man/man1/doz.1 share/man/man5/doz-script.5; do
  MANWIDTH=100 man --warnings -l "$prefix/$page" > "$tmp/page.txt" 2> "$tmp/page.err" || fail "man -l $page failed"
  [ ! -s "$tmp/page.err" ] || fail "man -l $page warns: $(cat "$tmp/page.err")"
  [ "$(wc -l < "$tmp/page.txt")" -gt 50 ] || fail "$page is nearly empty"
  mv "$tmp/page.txt" "$tmp/$(basename "$page").txt"
done
man1="$tmp/doz.1.txt"
man5="$tmp/doz-script.5.txt"
for section in SYNOPSIS COMMANDS 'EXIT STATUS' FILES EXAMPLES 'SEE ALSO'; do
  grep -q "^$section" "$man1" || fail "doz(1) has no $section"
done
for section in LITERALS 'OUTPUT LINES' ERRORS; do
  grep -q "^$section" "$man5" || fail "doz-script(5) has no $section"
done
# Every command and every option the program's own help names is in doz(1).
for command in run demo ops gerber serve dos help version; do
  grep -qE "(^ +|\| )doz $command\b" "$man1" || fail "doz(1) SYNOPSIS lacks doz $command"
  for option in $("$prefix/bin/doz" help $command | grep -oE -- '--[a-z-]+' | sort -u); do
    grep -q -- "$option" "$man1" || fail "doz(1) lacks $option of doz $command"
  done
done
# Every literal form of the language, and the errors' form, in doz-script(5).
for form in '42, -7, 0x1F' '"text"' '{00 FF 3C}' '[10 20 -5 0x30]' 'SSSS:OOOO' 'stroke_text {00 FF}' \
            'FILE:LINE:COLUMN: error: MESSAGE' 'init_driver: result='; do
  grep -qF -- "$form" "$man5" || fail "doz-script(5) lacks $form"
done
"$prefix/bin/doz" help run | grep -q 'doz-script(5)' && "$prefix/bin/doz" help run | grep -q 'doz(1)' ||
  fail "doz help run does not name both manual pages"
# Only the public headers: nothing outside include/doz/, nothing of src/.
[ -z "$(find "$prefix/include" -mindepth 1 -maxdepth 1 ! -name doz)" ] || fail "files beside include/doz"
(cd "$prefix/include" && find doz -name '*.h' | sort) > "$tmp/installed"
(cd "$src/include" && find doz -name '*.h' | sort) > "$tmp/public"
cmp -s "$tmp/installed" "$tmp/public" || fail "installed headers differ from include/doz: $(diff "$tmp/public" "$tmp/installed")"

# Each installed header alone in its own translation unit.
mkdir -p "$tmp/headers"
while read -r h; do
  name=$(echo "$h" | tr '/.' '__')
  printf '#include <%s>\n' "$h" > "$tmp/headers/$name.cpp"
done < "$tmp/installed"
cat > "$tmp/headers/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.20)
project(doz_headers LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(doz REQUIRED)
file(GLOB sources *.cpp)
add_library(each_header OBJECT ${sources})
target_compile_options(each_header PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror)
target_link_libraries(each_header PRIVATE doz::doz)
# Warnings in the headers count: they are not system headers here.
set_target_properties(each_header PROPERTIES NO_SYSTEM_FROM_IMPORTED ON)
EOF
cmake -S "$tmp/headers" -B "$tmp/headers/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" > "$tmp/headers.log" 2>&1 &&
  cmake --build "$tmp/headers/build" >> "$tmp/headers.log" 2>&1 || { cat "$tmp/headers.log" >&2; fail "a header does not compile on its own"; }

# The program in docs/api.md: its first cmake and first cpp blocks, unchanged.
mkdir -p "$tmp/doc"
awk -v dir="$tmp/doc" '
  /^```cmake$/ && !cm { cm = 1; file = dir "/CMakeLists.txt"; next }
  /^```cpp$/ && !cpp { cpp = 1; file = dir "/main.cpp"; next }
  /^```/ { file = ""; next }
  file != "" { print > file }
' "$src/docs/api.md"
[ -s "$tmp/doc/CMakeLists.txt" ] && [ -s "$tmp/doc/main.cpp" ] || fail "no program in docs/api.md"
cmake -S "$tmp/doc" -B "$tmp/doc/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" > "$tmp/doc.log" 2>&1 &&
  cmake --build "$tmp/doc/build" >> "$tmp/doc.log" 2>&1 || { cat "$tmp/doc.log" >&2; fail "the program in docs/api.md does not build"; }
for backend in $backends; do
  mkdir -p "$tmp/run-$backend"
  (cd "$tmp/run-$backend" && "$tmp/doc/build/my_host" "$backend") || fail "the program in docs/api.md, $backend"
  head -c 8 "$tmp/run-$backend/my_host.png" | od -An -tx1 | grep -q '89 50 4e 47' || fail "no PNG from docs/api.md, $backend"
done
[ "$image" = ON ] && { cmp -s "$tmp/run-native/my_host.png" "$tmp/run-image/my_host.png" || fail "the backends drew differently"; }

# The same program through pkg-config, moved away from the prefix it was installed to.
old_prefix="$prefix"
mv "$prefix" "$tmp/moved"
prefix="$tmp/moved"
# A host built before the move has the old prefix compiled in: it finds doz.drv through
# DOZ_DRIVER, or beside itself once it is installed in the moved tree too, and says
# where it looked when neither holds one.
if [ "$image" = ON ]; then
  mkdir -p "$tmp/moved-run"
  set +e
  (cd "$tmp/moved-run" && env -u DOZ_DRIVER "$tmp/doc/build/my_host" image 2> "$tmp/moved-run/err")
  status=$?
  set -e
  [ "$status" -eq 1 ] && grep -q "DOZ_DRIVER (not set)" "$tmp/moved-run/err" &&
    grep -qF "$old_prefix/share/doz/doz.drv" "$tmp/moved-run/err" || fail "a host after the move: $(cat "$tmp/moved-run/err")"
  (cd "$tmp/moved-run" && DOZ_DRIVER="$prefix/share/doz/doz.drv" "$tmp/doc/build/my_host" image) ||
    fail "a host after the move, with DOZ_DRIVER"
  cp "$tmp/doc/build/my_host" "$prefix/bin/my_host"
  (cd "$tmp/moved-run" && env -u DOZ_DRIVER "$prefix/bin/my_host" image) || fail "a host installed in the moved tree"
  rm "$prefix/bin/my_host"
fi
PKG_CONFIG_PATH="$prefix/lib/pkgconfig" c++ -std=c++20 -o "$tmp/doc/pc_host" "$tmp/doc/main.cpp" \
  $(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs doz) 2> "$tmp/pc.log" ||
  { cat "$tmp/pc.log" >&2; fail "pkg-config build"; }
for backend in $backends; do
  mkdir -p "$tmp/pc-$backend"
  (cd "$tmp/pc-$backend" && "$tmp/doc/pc_host" "$backend") || fail "the pkg-config build, $backend"
done

# The example host program, on each backend.
cmake -S "$src/examples/host_program" -B "$tmp/example" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_BUILD_TYPE=Release > "$tmp/example.log" 2>&1 &&
  cmake --build "$tmp/example" >> "$tmp/example.log" 2>&1 || { cat "$tmp/example.log" >&2; fail "examples/host_program"; }
for backend in $backends; do
  "$tmp/example/board_host" "$tmp/board-$backend.png" "$backend" || fail "board_host $backend"
done
echo ok
