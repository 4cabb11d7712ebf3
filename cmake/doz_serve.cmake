# `doz serve`: the playground page (web/) and the example scripts compiled into the
# program, the server (HTTP through libmicrohttpd, JSON through nlohmann-json), and its
# tests.
include(${CMAKE_CURRENT_LIST_DIR}/doz_embed.cmake)
file(GLOB DOZ_WEB_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/*.html
     ${CMAKE_CURRENT_SOURCE_DIR}/web/*.js ${CMAKE_CURRENT_SOURCE_DIR}/web/*.css ${CMAKE_CURRENT_SOURCE_DIR}/web/*.svg)
file(GLOB DOZ_EXAMPLE_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/examples/*.doz)
doz_embed_files(${CMAKE_CURRENT_BINARY_DIR}/generated/web_files.cpp web_files ${DOZ_WEB_FILES})
doz_embed_files(${CMAKE_CURRENT_BINARY_DIR}/generated/example_scripts.cpp example_scripts ${DOZ_EXAMPLE_SCRIPTS})

add_library(doz_serve STATIC src/serve/json.cpp src/serve/playground.cpp src/serve/serve_command.cpp src/serve/gerber_upload.cpp
            src/serve/http_request.cpp src/serve/http_server.cpp src/serve/server.cpp
            ${CMAKE_CURRENT_BINARY_DIR}/generated/web_files.cpp ${CMAKE_CURRENT_BINARY_DIR}/generated/example_scripts.cpp)
target_include_directories(doz_serve PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
find_package(Threads REQUIRED)
# nlohmann-json (Debian's nlohmann-json3-dev), header-only: the answers' JSON, here and
# in the WebAssembly module, which gets a copy of the headers alone (the host's other
# headers must not reach emscripten's build).
find_package(nlohmann_json 3.2 REQUIRED)
# libmicrohttpd (Debian's libmicrohttpd-dev): the HTTP transport. Found through
# pkg-config; 0.9.75 has every option and call the transport uses.
find_package(PkgConfig REQUIRED)
pkg_check_modules(DOZ_MICROHTTPD REQUIRED IMPORTED_TARGET libmicrohttpd>=0.9.75)
target_link_libraries(doz_serve PUBLIC doz_host doz_gerber nlohmann_json::nlohmann_json
                      PRIVATE Threads::Threads PkgConfig::DOZ_MICROHTTPD)
get_target_property(DOZ_JSON_HEADERS nlohmann_json::nlohmann_json INTERFACE_INCLUDE_DIRECTORIES)
find_path(DOZ_JSON_HEADER_DIR nlohmann/json.hpp HINTS ${DOZ_JSON_HEADERS})
file(COPY ${DOZ_JSON_HEADER_DIR}/nlohmann DESTINATION ${CMAKE_CURRENT_BINARY_DIR}/json_headers)
set(DOZ_JSON_INCLUDE_DIR ${CMAKE_CURRENT_BINARY_DIR}/json_headers)
target_link_libraries(doz PRIVATE doz_serve)

if(DOZ_BUILD_TESTS)
  target_link_libraries(doz_tests PRIVATE doz_serve)
  find_program(DOZ_NODE node)
  if(DOZ_NODE)
    # Exit status 77 is a skip: the browser test without a browser on a developer's
    # machine (in CI it fails instead).
    foreach(serve_test limits clients hostile browser)
      add_test(NAME serve.${serve_test}
               COMMAND ${DOZ_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/serve/${serve_test}_test.mjs
                       $<TARGET_FILE:doz> ${CMAKE_CURRENT_SOURCE_DIR})
      set_tests_properties(serve.${serve_test} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
    endforeach()
  else()
    message(STATUS "node not found: the tests of `doz serve` are left out")
  endif()
endif()
