# Turns a text pixel map into a C++ source holding its rows, so the pictures
# are built into the program without any tool but CMake.
#
#   cmake -DINPUT=<map.txt> -DOUTPUT=<file.cpp> -DVARIABLE=<name>
#         -DWIDTH=<pixels> -DHEIGHT=<pixels> -DCOLOURS=sheet|icon -P embed_pixel_map.cmake
#
# A map is HEIGHT lines of WIDTH characters. The sheet may use only its five
# artwork colours; an icon any of the 16 palette colours and '-' for a
# transparent pixel (see PixelMap.cpp for the characters). Anything else stops
# the build with the line at fault.

foreach(arg INPUT OUTPUT VARIABLE WIDTH HEIGHT COLOURS)
  if(NOT DEFINED ${arg})
    message(FATAL_ERROR "embed_pixel_map: ${arg} is not set")
  endif()
endforeach()

if(COLOURS STREQUAL "sheet")
  set(allowed "#.ryc")
elseif(COLOURS STREQUAL "icon")
  set(allowed "#MGONPT+:rlybmc.-")
else()
  message(FATAL_ERROR "embed_pixel_map: COLOURS must be sheet or icon")
endif()

file(READ "${INPUT}" text)
string(REPLACE "\r" "" text "${text}")
string(REGEX REPLACE "\n$" "" text "${text}")
# These would break the list of lines apart; every other stray character is
# found line by line below.
foreach(ch ";" "[" "]")
  string(FIND "${text}" "${ch}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${INPUT}: holds '${ch}', which is no colour")
  endif()
endforeach()
string(REPLACE "\n" ";" lines "${text}")

list(LENGTH lines count)
if(NOT count EQUAL HEIGHT)
  message(FATAL_ERROR "${INPUT}: ${count} lines, expected ${HEIGHT}")
endif()

set(rows "")
set(number 0)
foreach(line IN LISTS lines)
  math(EXPR number "${number} + 1")
  string(LENGTH "${line}" length)
  if(NOT length EQUAL WIDTH)
    message(FATAL_ERROR "${INPUT}:${number}: ${length} characters, expected ${WIDTH}")
  endif()
  set(rest "${line}")
  foreach(index RANGE 0 16)
    string(SUBSTRING "${allowed}" ${index} 1 ch)
    if(ch STREQUAL "")
      break()
    endif()
    string(REPLACE "${ch}" "" rest "${rest}")
  endforeach()
  if(NOT rest STREQUAL "")
    message(FATAL_ERROR "${INPUT}:${number}: characters that are no colour here: ${rest}")
  endif()
  string(APPEND rows "    \"${line}\",\n")
endforeach()

get_filename_component(source "${INPUT}" NAME)
file(WRITE "${OUTPUT}"
"// Made from ${source} by embed_pixel_map.cmake; edit the map, not this file.
#include \"assets/PixelMap.h\"

namespace {
const char *const Rows[] = {
${rows}};
} // namespace

const PixelMap ${VARIABLE}{${WIDTH}, ${HEIGHT}, Rows};
")
