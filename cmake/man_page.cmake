# Writes the man page doz.1 from the program's own help text, so that `man doz` and
# `doz help` never disagree. Run at build time:
#   cmake -DDOZ=path/to/doz -DVERSION=x.y.z -DOUTPUT=doz.1 -P man_page.cmake
function(help_text topic out)
  execute_process(COMMAND ${DOZ} help ${topic} OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "doz help ${topic} failed")
  endif()
  # roff: a backslash is \e; a line starting with . or ' is a request unless guarded.
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

help_text("" usage)
help_text(run run)
help_text(ops ops)
help_text(serve serve)
help_text(dos dos)
file(WRITE ${OUTPUT} ".TH DOZ 1 \"\" \"doz ${VERSION}\" \"User Commands\"
.SH NAME
doz \\- the DOZ-9000 720x348 monochrome display driver, run on a simulated PC
.SH SYNOPSIS
.nf
${usage}.fi
.SH DRAWING
.nf
${run}.fi
.SH OPERATIONS
.nf
${ops}.fi
.SH PLAYGROUND
.nf
${serve}.fi
.SH DOS PROGRAMS
.nf
${dos}.fi
")
