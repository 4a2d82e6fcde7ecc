# Makes the Debian package of a build in a scratch folder and checks what a
# user installs with it: both programs, their launchers, the icon at every
# size, the demo ROM the build made, manual pages, copyright, changelog and
# the software centre's description, under /usr and nothing else, and a
# dependency on the Qt libraries the programs link. Then Debian's own checks:
# lintian, desktop-file-validate and appstreamcli must report no error.
#   cmake -DBUILD_DIR=<build> -DSCRATCH=<folder> -DVERSION=<version> -P package_check.cmake
# With -DPLANT_SECTION=<section> the package is made in that section instead,
# so that a control run can see lintian's error reach the verdict.

cmake_minimum_required(VERSION 3.25)

find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message(STATUS "Skipped: dpkg-deb is missing, so the package cannot be read (apt install dpkg)")
  return()
endif()

file(REMOVE_RECURSE "${SCRATCH}")
set(plant "")
if(PLANT_SECTION)
  set(plant -D "CPACK_DEBIAN_PACKAGE_SECTION=${PLANT_SECTION}")
endif()
execute_process(COMMAND cpack -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${SCRATCH}" ${plant}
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
set(metainfo usr/share/metainfo/io.github.tessary.Tessary.metainfo.xml)
set(expected usr/bin/tessary usr/bin/tessary_beta usr/share/applications/tessary.desktop
    usr/share/applications/tessary_beta.desktop usr/share/icons/hicolor/scalable/apps/tessary.svg
    usr/share/tessary/demo.gb usr/share/man/man1/tessary.1.gz usr/share/man/man1/tessary_beta.1.gz
    usr/share/doc/tessary/copyright usr/share/doc/tessary/changelog.gz ${metainfo})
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
foreach(program tessary tessary_beta)
  set(desktop "${SCRATCH}/root/usr/share/applications/${program}.desktop")
  if(EXISTS "${desktop}")
    file(STRINGS "${desktop}" execs REGEX "^Exec=")
    if(NOT execs STREQUAL "Exec=${program} %f")
      fault("${program}.desktop says ${execs}, not Exec=${program} %f")
    endif()
    file(READ "${desktop}" entry)
    string(REGEX MATCH "\nMimeType=[^\n]*" types "${entry}")
    foreach(type application/x-gameboy-rom application/x-gameboy-color-rom)
      if(NOT types MATCHES "[=;]${type};")
        fault("${program}.desktop offers itself for no ${type}: ${types}")
      endif()
    endforeach()
  endif()
endforeach()

# Debian's checks: any error they report is a fault.
macro(check tool)
  find_program(tool_${tool} ${tool})
  if(NOT tool_${tool})
    fault("${tool} is missing, so the package is not checked (scripts/deps.sh installs it)")
  else()
    execute_process(COMMAND "${tool_${tool}}" ${ARGN} RESULT_VARIABLE result
                    OUTPUT_VARIABLE said ERROR_VARIABLE said)
    set(said_${tool} "${said}")
    set(result_${tool} "${result}")
  endif()
endmacro()
# lintian: "E: tessary: <tag> ..." for an error, and then a status other than 0.
check(lintian --tag-display-limit 0 "${deb}")
if(DEFINED result_lintian)
  string(REGEX MATCHALL "(^|\n)E: [^\n]*" errors "${said_lintian}")
  if(errors OR NOT result_lintian EQUAL 0)
    fault("lintian (status ${result_lintian}):\n${said_lintian}")
  endif()
endif()
check(desktop-file-validate "${SCRATCH}/root/usr/share/applications/tessary.desktop"
      "${SCRATCH}/root/usr/share/applications/tessary_beta.desktop")
if(DEFINED result_desktop-file-validate AND (NOT result_desktop-file-validate EQUAL 0
                                             OR said_desktop-file-validate MATCHES "error:"))
  fault("desktop-file-validate:\n${said_desktop-file-validate}")
endif()
check(appstreamcli validate --no-net "${SCRATCH}/root/${metainfo}")
if(DEFINED result_appstreamcli AND NOT result_appstreamcli EQUAL 0)
  fault("appstreamcli validate:\n${said_appstreamcli}")
endif()

if(faults)
  message(FATAL_ERROR "The package ${deb} is not what a user should install:\n${faults}")
endif()
message(STATUS "${name}: programs, launchers, icons, demo ROM, manual pages and documents under "
               "/usr; depends on ${depends}; lintian, desktop-file-validate and appstreamcli "
               "find no error")
