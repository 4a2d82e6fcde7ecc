# Makes the Debian package of a build in a scratch folder and checks what a
# user installs with it: both programs, their launchers, the icon at every
# size and the demo ROM the build made, under /usr and nothing else, and a
# dependency on the Qt libraries the programs link.
#   cmake -DBUILD_DIR=<build> -DSCRATCH=<folder> -DVERSION=<version> -P package_check.cmake

cmake_minimum_required(VERSION 3.25)

find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message(STATUS "Skipped: dpkg-deb is missing, so the package cannot be read (apt install dpkg)")
  return()
endif()

file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND cpack -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${SCRATCH}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB debs "${SCRATCH}/tessary_*.deb")
list(LENGTH debs count)
if(NOT result EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made no package (${count} found):\n${output}")
endif()
set(deb "${debs}")

set(faults "")
macro(fault text)
  string(APPEND faults "  ${text}\n")
endmacro()

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE architecture
                OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(name "${deb}" NAME)
if(NOT name STREQUAL "tessary_${VERSION}_${architecture}.deb")
  fault("the package is named ${name}, not tessary_${VERSION}_${architecture}.deb")
endif()

# The files it holds: "<mode> <owner>/<group> <size> <date> <time> ./<path>".
execute_process(COMMAND "${DPKG_DEB}" -c "${deb}" OUTPUT_VARIABLE listing)
string(REPLACE "\n" ";" lines "${listing}")
set(files "")
set(programs "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^(.)([^ ]+) ([^ ]+) +[0-9]+ [^ ]+ [^ ]+ \\./(.*)$")
    continue()
  endif()
  set(type "${CMAKE_MATCH_1}")
  set(mode "${CMAKE_MATCH_2}")
  set(owner "${CMAKE_MATCH_3}")
  set(path "${CMAKE_MATCH_4}")
  if(NOT owner STREQUAL "root/root")
    fault("${path} belongs to ${owner}")
  endif()
  if(type STREQUAL "-")
    list(APPEND files "${path}")
    if(mode MATCHES "^rwx")
      list(APPEND programs "${path}")
    endif()
  endif()
endforeach()
set(expected usr/bin/tessary usr/bin/tessary_beta usr/share/applications/tessary.desktop
    usr/share/applications/tessary_beta.desktop usr/share/icons/hicolor/scalable/apps/tessary.svg
    usr/share/tessary/demo.gb)
foreach(size 16 32 48 64 128 256)
  list(APPEND expected usr/share/icons/hicolor/${size}x${size}/apps/tessary.png)
endforeach()
foreach(path IN LISTS expected)
  if(NOT path IN_LIST files)
    fault("${path} is missing")
  endif()
endforeach()
foreach(path IN LISTS files)
  if(NOT path IN_LIST expected)
    fault("${path} does not belong in the package")
  endif()
endforeach()
list(SORT programs)
if(NOT programs STREQUAL "usr/bin/tessary;usr/bin/tessary_beta")
  fault("the programs are ${programs}, not usr/bin/tessary and usr/bin/tessary_beta")
endif()

execute_process(COMMAND "${DPKG_DEB}" -f "${deb}" Depends OUTPUT_VARIABLE depends
                OUTPUT_STRIP_TRAILING_WHITESPACE)
foreach(library libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins)
  if(NOT depends MATCHES "(^|, )${library}( |,|$)")
    fault("it does not depend on ${library}: ${depends}")
  endif()
endforeach()

# What a user finds once it is installed: the build's own demo ROM, and the
# editor's launcher handing it the file chosen (the beta takes none).
execute_process(COMMAND "${DPKG_DEB}" -x "${deb}" "${SCRATCH}/root" RESULT_VARIABLE result)
if(EXISTS "${SCRATCH}/root/usr/share/tessary/demo.gb")
  file(SHA256 "${SCRATCH}/root/usr/share/tessary/demo.gb" packed)
  file(SHA256 "${BUILD_DIR}/demo.gb" built)
  if(NOT packed STREQUAL built)
    fault("usr/share/tessary/demo.gb is not the demo ROM the build made")
  endif()
endif()
foreach(entry "tessary;Exec=tessary %f" "tessary_beta;Exec=tessary_beta")
  list(GET entry 0 program)
  list(GET entry 1 exec)
  set(desktop "${SCRATCH}/root/usr/share/applications/${program}.desktop")
  if(EXISTS "${desktop}")
    file(STRINGS "${desktop}" execs REGEX "^Exec=")
    if(NOT execs STREQUAL exec)
      fault("${program}.desktop says ${execs}, not ${exec}")
    endif()
  endif()
endforeach()

if(faults)
  message(FATAL_ERROR "The package ${deb} is not what a user should install:\n${faults}")
endif()
message(STATUS "${name}: programs, launchers, icons and demo ROM under /usr; depends on ${depends}")
