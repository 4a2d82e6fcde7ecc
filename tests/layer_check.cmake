# Checks that the lower layers hold no widget: no source of rom/ or data/
# includes a widget header by any spelling ("ui/...", <QtWidgets/...>, or any
# header of Qt's widget module), rom/ includes nothing of data/, and none of
# the lower layers' object files refers to a symbol of Qt's widget library.
#
#   cmake -DSOURCES=<folder with rom/ and data/> -DQT_WIDGETS_INCLUDE=<.../QtWidgets>
#         [-DNM=<nm> -DLIBRARIES=<a.a;b.a> -DWIDGETS_LIBRARY=<libQt6Widgets.so>
#          -DSCRATCH=<folder for the symbol lists>] [-DPLANT=<an include to plant in data/>]
#         -P layer_check.cmake
#
# A control run on a copy of the sources with a planted include, and on an
# object that uses a widget, must fail (tests/CMakeLists.txt runs both).

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCES OR NOT QT_WIDGETS_INCLUDE)
  message(FATAL_ERROR "usage: cmake -DSOURCES=<dir> -DQT_WIDGETS_INCLUDE=<dir> -P layer_check.cmake")
endif()
if(NOT IS_DIRECTORY "${QT_WIDGETS_INCLUDE}")
  message(FATAL_ERROR "${QT_WIDGETS_INCLUDE} is no folder of widget headers")
endif()

# The control run: the same sources with a widget include planted in data/.
if(PLANT)
  set(planted "${SCRATCH}/planted")
  file(REMOVE_RECURSE "${planted}")
  file(COPY "${SOURCES}/rom" "${SOURCES}/data" DESTINATION "${planted}")
  file(WRITE "${planted}/data/Planted.h" "#pragma once\n#include ${PLANT}\n")
  set(SOURCES "${planted}")
endif()

# Every header name of the widget module: <QLabel>, <qlabel.h>, ...
file(GLOB widget_headers RELATIVE "${QT_WIDGETS_INCLUDE}" "${QT_WIDGETS_INCLUDE}/*")
list(LENGTH widget_headers header_count)
if(header_count LESS 100)
  message(FATAL_ERROR "${QT_WIDGETS_INCLUDE}: only ${header_count} headers; not Qt's widget module")
endif()

set(faults "")
foreach(layer rom data)
  file(GLOB_RECURSE files "${SOURCES}/${layer}/*.h" "${SOURCES}/${layer}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" name "${line}")
      get_filename_component(base "${name}" NAME)
      set(bad "")
      if(name MATCHES "(^|/)ui/" OR name MATCHES "(^|/)QtWidgets/")
        set(bad "a widget header")
      elseif(NOT name MATCHES "/" AND base IN_LIST widget_headers)
        set(bad "a header of Qt's widget module")
      elseif(layer STREQUAL "rom" AND name MATCHES "(^|/)data/")
        set(bad "the data layer, above rom/")
      endif()
      if(bad)
        file(RELATIVE_PATH where "${SOURCES}" "${file}")
        list(APPEND faults "${where}: #include ${name}: ${bad}")
      endif()
    endforeach()
  endforeach()
endforeach()

# The object files: no reference to anything the widget library defines.
if(NM AND LIBRARIES AND WIDGETS_LIBRARY AND SCRATCH)
  execute_process(COMMAND "${NM}" -D --defined-only --format=just-symbols "${WIDGETS_LIBRARY}"
                  RESULT_VARIABLE result OUTPUT_FILE "${SCRATCH}/widget-symbols.txt"
                  ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} on ${WIDGETS_LIBRARY} failed: ${errors}")
  endif()
  # "name@@Qt_6": the version does not appear where the symbol is used.
  file(READ "${SCRATCH}/widget-symbols.txt" listed)
  string(REGEX REPLACE "@[^\n]*" "" listed "${listed}")
  file(WRITE "${SCRATCH}/widget-symbols.txt" "${listed}")
  file(STRINGS "${SCRATCH}/widget-symbols.txt" widget_symbols LIMIT_COUNT 2000)
  list(LENGTH widget_symbols symbol_count)
  if(symbol_count LESS 2000)
    message(FATAL_ERROR "${WIDGETS_LIBRARY}: only ${symbol_count} symbols; not Qt's widget library")
  endif()
  foreach(library ${LIBRARIES})
    execute_process(COMMAND "${NM}" -u --format=just-symbols "${library}"
                    RESULT_VARIABLE result OUTPUT_FILE "${SCRATCH}/used.txt" ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${NM} -u ${library} failed: ${errors}")
    endif()
    # Whole lines of one list found in the other (grep matches many fixed strings at once).
    execute_process(COMMAND grep -F -x -f "${SCRATCH}/widget-symbols.txt" "${SCRATCH}/used.txt"
                    OUTPUT_VARIABLE shared)
    string(REGEX MATCHALL "[^\n]+" shared "${shared}")
    get_filename_component(name "${library}" NAME)
    foreach(symbol ${shared})
      list(APPEND faults "${name}: uses ${symbol} of the widget library")
    endforeach()
  endforeach()
endif()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "The lower layers reach for widgets:\n  ${text}")
endif()
message(STATUS "rom/ and data/ hold no widget")
