# Writes the page for the static folder: web/index.html with the marker that tells
# app.js to run scripts in the browser rather than ask `doz serve`.
# Usage: cmake -DIN=web/index.html -DOUT=.../index.html -P mark_page.cmake
file(READ ${IN} page)
string(REPLACE "<html lang=\"en\">" "<html lang=\"en\" data-engine=\"browser\">" marked "${page}")
if(marked STREQUAL page)
  message(FATAL_ERROR "mark_page: no <html lang=\"en\"> in ${IN}")
endif()
file(WRITE ${OUT} "${marked}")
