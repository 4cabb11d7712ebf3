# The real driver image: the drawing core compiled a second time for 16-bit real mode
# with clang, the header and entry stubs assembled with nasm, linked with ld.lld by
# dos16/image.ld and wrapped as a DOS MZ executable by tools/doz_image_tool.
# Output: ${CMAKE_BINARY_DIR}/doz.drv (and doz_image.map beside it).

# The tools (DOZ_IMAGE_CLANG, _LLD, _NASM, _OBJCOPY) are found by the top-level file.
execute_process(COMMAND ${DOZ_IMAGE_CLANG} -print-resource-dir OUTPUT_VARIABLE DOZ_IMAGE_CLANG_RESOURCES
                OUTPUT_STRIP_TRAILING_WHITESPACE)

set(DOZ_IMAGE_DIR ${CMAKE_BINARY_DIR}/image)
file(MAKE_DIRECTORY ${DOZ_IMAGE_DIR})  # Makefile generators do not create it for the outputs
# -O2: the hot loops as fast as the compiler makes them; -Os when the code part must
# shrink (it must stay under 64 KB). Never -O0: clang 14 miscompiles struct returns in
# 16-bit mode without optimisation. Functions start on 4-byte boundaries
# (-align-all-functions=2) rather than the 16 of the compiler's default: the same
# instructions, in a code part about 900 bytes smaller.
set(DOZ_IMAGE_OPTIMIZE -O2 CACHE STRING "Optimisation flag for the real image (-O2 or -Os)")
set(DOZ_IMAGE_FLAGS
  --target=i386-unknown-none -m16 -march=i386 -std=c++20 ${DOZ_IMAGE_OPTIMIZE}
  -ffreestanding ${DOZ_CORE_FLAGS} -fno-asynchronous-unwind-tables -fno-threadsafe-statics
  -fno-stack-protector -fno-pic -fno-common -ffunction-sections -mllvm -align-all-functions=2
  -nostdinc -nostdinc++ -isystem ${DOZ_IMAGE_CLANG_RESOURCES}/include
  -I${CMAKE_SOURCE_DIR}/dos16/include -I${CMAKE_SOURCE_DIR}/include -I${CMAKE_SOURCE_DIR}/src
  ${DOZ_WARNING_FLAGS} -Werror=return-type)
# The image alone (not the DOS host program, whose assembler calls its C++ on the stack):
# no frame pointer and the first three arguments in registers, fewer instructions per
# call (the entry stubs call each operation's routine with the words' address in EAX).
set(DOZ_IMAGE_CALL_FLAGS -fomit-frame-pointer -mregparm=3)

# The core's sources (cmake/doz_sources.cmake), but the simulated image's layout
# (image.cpp) and the simulated driver's binding to its PC (driver.cpp) are replaced by
# dos16/entry.cpp.
set(DOZ_IMAGE_SOURCES ${DOZ_CORE_SOURCES})
list(REMOVE_ITEM DOZ_IMAGE_SOURCES ${CMAKE_SOURCE_DIR}/src/driver/image.cpp ${CMAKE_SOURCE_DIR}/src/data/driver.cpp)
list(APPEND DOZ_IMAGE_SOURCES ${CMAKE_SOURCE_DIR}/dos16/entry.cpp ${CMAKE_SOURCE_DIR}/dos16/runtime.cpp
     ${CMAKE_SOURCE_DIR}/dos16/world_fill.cpp)

set(DOZ_IMAGE_OBJECTS)
foreach(source ${DOZ_IMAGE_SOURCES})
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
  string(REPLACE "/" "_" object_name ${relative})
  set(object ${DOZ_IMAGE_DIR}/${object_name}.o)
  add_custom_command(OUTPUT ${object}
    COMMAND ${DOZ_IMAGE_CLANG} ${DOZ_IMAGE_FLAGS} ${DOZ_IMAGE_CALL_FLAGS} -MD -MF ${object}.d -c ${source} -o ${object}
    DEPENDS ${source}
    DEPFILE ${object}.d
    COMMENT "Compiling ${relative} for the real image"
    VERBATIM)
  list(APPEND DOZ_IMAGE_OBJECTS ${object})
endforeach()

add_executable(doz_image_tool tools/doz_image_tool.cpp)
target_link_libraries(doz_image_tool PRIVATE doz_core)

add_custom_command(OUTPUT ${DOZ_IMAGE_DIR}/ops.inc
  COMMAND doz_image_tool ops-inc ${DOZ_IMAGE_DIR}/ops.inc
  DEPENDS doz_image_tool
  COMMENT "Writing the table of operations for the image's stubs"
  VERBATIM)
add_custom_command(OUTPUT ${DOZ_IMAGE_DIR}/header.o
  COMMAND ${DOZ_IMAGE_NASM} -f elf32 -w+all -I${DOZ_IMAGE_DIR}/ -o ${DOZ_IMAGE_DIR}/header.o
          ${CMAKE_SOURCE_DIR}/dos16/header.asm
  DEPENDS ${CMAKE_SOURCE_DIR}/dos16/header.asm ${DOZ_IMAGE_DIR}/ops.inc
  COMMENT "Assembling the image's header and entry stubs"
  VERBATIM)

set(DOZ_IMAGE_LINK_INPUTS ${DOZ_IMAGE_DIR}/header.o ${DOZ_IMAGE_OBJECTS})
add_custom_command(OUTPUT ${DOZ_IMAGE_DIR}/doz_image.bin ${CMAKE_BINARY_DIR}/doz_image.map
  COMMAND ${DOZ_IMAGE_LLD} -m elf_i386 -T ${CMAKE_SOURCE_DIR}/dos16/image.ld --no-check-sections --gc-sections
          -Map ${CMAKE_BINARY_DIR}/doz_image.map -o ${DOZ_IMAGE_DIR}/doz_image.elf ${DOZ_IMAGE_LINK_INPUTS}
  # Both parts start at address 0 of their own segment: the flat file follows the load addresses.
  COMMAND ${DOZ_IMAGE_OBJCOPY} -O binary ${DOZ_IMAGE_DIR}/doz_image.elf ${DOZ_IMAGE_DIR}/doz_image.bin
  DEPENDS ${DOZ_IMAGE_LINK_INPUTS} ${CMAKE_SOURCE_DIR}/dos16/image.ld
  COMMENT "Linking the real image"
  VERBATIM)
# Relocated at load: the segment word of the header's far pointer to DeviceName (offset 5).
# Two paragraphs beyond the load module make up the count init_driver reports.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doz.drv
  COMMAND doz_image_tool mz ${DOZ_IMAGE_DIR}/doz_image.bin ${CMAKE_BINARY_DIR}/doz.drv 2 5
  DEPENDS ${DOZ_IMAGE_DIR}/doz_image.bin doz_image_tool
  COMMENT "Writing the driver file doz.drv"
  VERBATIM)
add_custom_target(doz_image ALL DEPENDS ${CMAKE_BINARY_DIR}/doz.drv)
set(DOZ_IMAGE_FILE ${CMAKE_BINARY_DIR}/doz.drv)
include(${CMAKE_SOURCE_DIR}/cmake/dos_host.cmake)
