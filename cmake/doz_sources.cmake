# The one list of the drawing core's sources, the platform's and the host's, and the
# compile flags every build of them takes: the host build (CMakeLists.txt), the real
# image (cmake/image.cmake) and the WebAssembly build (src/wasm/CMakeLists.txt) all read
# it. DOZ_ROOT is the checkout's top folder.

set(DOZ_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
# The core has no heap, exceptions or RTTI.
set(DOZ_CORE_FLAGS -fno-exceptions -fno-rtti)

# The drawing core: the driver's data area, driver frame, state, raster, lines, curves,
# text, cursor. Reaches memory and services only through platform/.
file(GLOB DOZ_CORE_SOURCES CONFIGURE_DEPENDS
  ${DOZ_ROOT}/src/data/*.cpp ${DOZ_ROOT}/src/driver/*.cpp ${DOZ_ROOT}/src/state/*.cpp
  ${DOZ_ROOT}/src/raster/*.cpp ${DOZ_ROOT}/src/lines/*.cpp ${DOZ_ROOT}/src/curves/*.cpp
  ${DOZ_ROOT}/src/text/*.cpp ${DOZ_ROOT}/src/cursor/*.cpp)
file(GLOB DOZ_PLATFORM_SOURCES CONFIGURE_DEPENDS ${DOZ_ROOT}/src/platform/*.cpp)
file(GLOB DOZ_HOST_SOURCES CONFIGURE_DEPENDS ${DOZ_ROOT}/src/host/*.cpp)
