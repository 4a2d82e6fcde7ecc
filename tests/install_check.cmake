# Installs the build into a fresh prefix and checks that a desktop finds the
# programs there: both binaries, their launchers (.desktop entries naming an
# installed program and the installed icon), the icon in the hicolor theme
# at every size, and the demo ROM.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder> -P install_check.cmake

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

set(faults "")
macro(fault text)
  string(APPEND faults "  ${text}\n")
endmacro()

foreach(program tessary tessary_beta)
  set(binary "${PREFIX}/bin/${program}")
  execute_process(COMMAND test -f "${binary}" -a -x "${binary}" RESULT_VARIABLE missing)
  if(missing)
    fault("bin/${program} is not an installed program")
  endif()
endforeach()

# PNG: the signature, then the IHDR chunk with width and height, big-endian.
foreach(size 16 32 48 64 128 256)
  set(icon "share/icons/hicolor/${size}x${size}/apps/tessary.png")
  if(NOT EXISTS "${PREFIX}/${icon}")
    fault("${icon} is missing")
    continue()
  endif()
  file(READ "${PREFIX}/${icon}" head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 0 16 signature)
  string(SUBSTRING "${head}" 32 8 width)
  string(SUBSTRING "${head}" 40 8 height)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
    fault("${icon} is not a ${size} x ${size} PNG (${width} x ${height})")
  endif()
endforeach()

set(svg "share/icons/hicolor/scalable/apps/tessary.svg")
if(EXISTS "${PREFIX}/${svg}")
  file(READ "${PREFIX}/${svg}" text)
  if(NOT text MATCHES "<svg[^>]*viewBox=")
    fault("${svg} is no scalable SVG")
  endif()
else()
  fault("${svg} is missing")
endif()

if(NOT EXISTS "${PREFIX}/share/tessary/demo.gb")
  fault("share/tessary/demo.gb is missing")
endif()

# Each launcher hands its program the file chosen.
foreach(entry tessary tessary_beta)
  set(desktop "share/applications/${entry}.desktop")
  if(NOT EXISTS "${PREFIX}/${desktop}")
    fault("${desktop} is missing")
    continue()
  endif()
  file(STRINGS "${PREFIX}/${desktop}" lines)
  set(want "[Desktop Entry];Type=Application;Exec=${entry} %f;Icon=tessary;Terminal=false")
  foreach(line IN LISTS want)
    if(NOT line IN_LIST lines)
      fault("${desktop} lacks the line ${line}")
    endif()
  endforeach()
  find_program(VALIDATE desktop-file-validate)
  if(VALIDATE)
    execute_process(COMMAND "${VALIDATE}" "${PREFIX}/${desktop}" RESULT_VARIABLE invalid
                    OUTPUT_VARIABLE report ERROR_VARIABLE report)
    if(invalid)
      fault("${desktop} does not validate: ${report}")
    endif()
  endif()
endforeach()

if(faults)
  message(FATAL_ERROR "The installation into ${PREFIX} is incomplete:\n${faults}")
endif()
message(STATUS "Installed into ${PREFIX}: programs, launchers, icons and demo ROM in place")
