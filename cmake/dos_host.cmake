# The DOS host program dozhost.exe: a small program of one 64 KB segment, compiled with
# the real image's 16-bit flags, that loads DOZ.DRV as a host does and draws the built-in
# demonstration (examples/demo.doz, embedded) or a script file. Included by image.cmake.
# Output: ${CMAKE_BINARY_DIR}/dozhost.exe.

set(DOZ_HOST_DIR ${CMAKE_BINARY_DIR}/dos_host)
file(MAKE_DIRECTORY ${DOZ_HOST_DIR})
set(DOZ_DOS_HOST_SOURCES ${CMAKE_SOURCE_DIR}/dos16/host/host_main.cpp
                         ${CMAKE_SOURCE_DIR}/dos16/host/script_reader.cpp ${CMAKE_SOURCE_DIR}/dos16/runtime.cpp)
set(DOZ_DOS_HOST_OBJECTS)
foreach(source ${DOZ_DOS_HOST_SOURCES})
  get_filename_component(stem ${source} NAME_WE)
  set(object ${DOZ_HOST_DIR}/${stem}.o)
  add_custom_command(OUTPUT ${object}
    COMMAND ${DOZ_IMAGE_CLANG} ${DOZ_IMAGE_FLAGS} -MD -MF ${object}.d -c ${source} -o ${object}
    DEPENDS ${source}
    DEPFILE ${object}.d
    COMMENT "Compiling ${stem} for the DOS host program"
    VERBATIM)
  list(APPEND DOZ_DOS_HOST_OBJECTS ${object})
endforeach()

add_custom_command(OUTPUT ${DOZ_HOST_DIR}/start.o
  COMMAND ${DOZ_IMAGE_NASM} -f elf32 -w+all "-DDEMO_SCRIPT=\"${CMAKE_SOURCE_DIR}/examples/demo.doz\""
          -o ${DOZ_HOST_DIR}/start.o ${CMAKE_SOURCE_DIR}/dos16/host/start.asm
  DEPENDS ${CMAKE_SOURCE_DIR}/dos16/host/start.asm ${CMAKE_SOURCE_DIR}/examples/demo.doz
  COMMENT "Assembling the DOS host program's start"
  VERBATIM)
add_custom_command(OUTPUT ${DOZ_HOST_DIR}/dozhost.bin
  COMMAND ${DOZ_IMAGE_LLD} -m elf_i386 -T ${CMAKE_SOURCE_DIR}/dos16/host/host.ld --gc-sections
          -Map ${DOZ_HOST_DIR}/dozhost.map -o ${DOZ_HOST_DIR}/dozhost.elf ${DOZ_HOST_DIR}/start.o ${DOZ_DOS_HOST_OBJECTS}
  COMMAND ${DOZ_IMAGE_OBJCOPY} -O binary ${DOZ_HOST_DIR}/dozhost.elf ${DOZ_HOST_DIR}/dozhost.bin
  DEPENDS ${DOZ_HOST_DIR}/start.o ${DOZ_DOS_HOST_OBJECTS} ${CMAKE_SOURCE_DIR}/dos16/host/host.ld
  COMMENT "Linking the DOS host program"
  VERBATIM)
# No relocations: the program reaches everything of its own through CS, DS and SS.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/dozhost.exe
  COMMAND doz_image_tool mz ${DOZ_HOST_DIR}/dozhost.bin ${CMAKE_BINARY_DIR}/dozhost.exe 2
  DEPENDS ${DOZ_HOST_DIR}/dozhost.bin doz_image_tool
  COMMENT "Writing the DOS host program dozhost.exe"
  VERBATIM)
add_custom_target(doz_dos_host ALL DEPENDS ${CMAKE_BINARY_DIR}/dozhost.exe)
set(DOZ_HOST_PROGRAM_FILE ${CMAKE_BINARY_DIR}/dozhost.exe)
