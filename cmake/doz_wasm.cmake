# The static playground: the page with the driver compiled to WebAssembly, built by
# the sub-project src/wasm with emscripten's toolchain into <build>/web, and its
# browser test. Optional: without emscripten (apt-get install emscripten) doz builds
# all the same and the test says it was skipped.
option(DOZ_BUILD_WASM "Build the playground as static files on WebAssembly (needs emscripten)" ON)
set(DOZ_WEB_DIR ${CMAKE_CURRENT_BINARY_DIR}/web)
set(DOZ_WASM_MISSING "")
if(DOZ_BUILD_WASM AND (DOZ_SANITIZE OR DOZ_BUILD_FUZZERS))
  set(DOZ_BUILD_WASM OFF)  # the plain build makes it; an instrumented one adds nothing
elseif(DOZ_BUILD_WASM)
  find_program(DOZ_EMCC em++)
  find_file(DOZ_EMSCRIPTEN_TOOLCHAIN Emscripten.cmake
            HINTS /usr/share/emscripten/cmake/Modules/Platform
                  /usr/lib/emscripten/cmake/Modules/Platform $ENV{EMSDK}/upstream/emscripten/cmake/Modules/Platform)
  if(NOT DOZ_EMCC OR NOT DOZ_EMSCRIPTEN_TOOLCHAIN)
    set(DOZ_WASM_MISSING "emscripten not found: the static playground (build/web) is left out (apt-get install emscripten)")
    message(STATUS "${DOZ_WASM_MISSING}")
    set(DOZ_BUILD_WASM OFF)
  endif()
endif()

if(DOZ_BUILD_WASM)
  include(ExternalProject)
  # Emscripten's JavaScript optimiser needs acorn, which Debian installs for its own
  # node; another node finds it through NODE_PATH.
  set(env ${CMAKE_COMMAND} -E env "NODE_PATH=/usr/share/nodejs:$ENV{NODE_PATH}")
  ExternalProject_Add(doz_wasm
    SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/src/wasm
    BINARY_DIR ${CMAKE_CURRENT_BINARY_DIR}/wasm
    CMAKE_COMMAND ${env} ${CMAKE_COMMAND}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${DOZ_EMSCRIPTEN_TOOLCHAIN} -DCMAKE_BUILD_TYPE=Release
               -DDOZ_WEB_OUT=${DOZ_WEB_DIR} -DDOZ_JSON_INCLUDE_DIR=${DOZ_JSON_INCLUDE_DIR}
    BUILD_COMMAND ${env} ${CMAKE_COMMAND} --build <BINARY_DIR>
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD ON)
endif()

if(DOZ_BUILD_TESTS AND NOT DOZ_SANITIZE AND NOT DOZ_BUILD_FUZZERS)
  find_program(DOZ_NODE node)
  if(DOZ_BUILD_WASM AND DOZ_NODE)
    add_test(NAME serve.static
             COMMAND ${DOZ_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/serve/browser_test.mjs
                     $<TARGET_FILE:doz> ${CMAKE_CURRENT_SOURCE_DIR} --static ${DOZ_WEB_DIR})
  else()
    if(NOT DOZ_WASM_MISSING)
      set(DOZ_WASM_MISSING "the static playground is not built (DOZ_BUILD_WASM=OFF or no node)")
    endif()
    # Under CI it must run: the skip becomes a failure there.
    add_test(NAME serve.static
             COMMAND bash -c "echo 'SKIP: ${DOZ_WASM_MISSING}'; [ -n \"$CI\" ] && exit 1; exit 77")
  endif()
  set_tests_properties(serve.static PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
