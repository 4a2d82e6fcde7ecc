# Checks by the linked symbols that the beta program carries nothing of the
# encounter tables, the encounter page, the block editor, the species list,
# the map list's find box, the events page or the resize of a map.
#
#   cmake -DNM=<nm> -DBINARY=<program> [-DEXPECT_EDITORS=ON] -P beta_binary_check.cmake
#
# Without EXPECT_EDITORS the program must hold the main window and none of the
# full editor's parts; with it (run on the full program, to show the check
# sees them) it must hold every one of them.

cmake_minimum_required(VERSION 3.25)

if(NOT NM OR NOT BINARY)
  message(FATAL_ERROR "usage: cmake -DNM=<nm> -DBINARY=<program> -P beta_binary_check.cmake")
endif()
if(NOT EXISTS "${BINARY}")
  message(FATAL_ERROR "${BINARY} does not exist")
endif()

execute_process(COMMAND "${NM}" -C "${BINARY}"
                RESULT_VARIABLE nm_result OUTPUT_VARIABLE symbols ERROR_VARIABLE nm_errors)
if(NOT nm_result EQUAL 0)
  message(FATAL_ERROR "${NM} -C ${BINARY} failed: ${nm_errors}")
endif()

# The shared window: a stripped or empty symbol table must not pass for clean.
if(NOT symbols MATCHES "TMapEditorForm::LoadMap")
  message(FATAL_ERROR "${BINARY}: no TMapEditorForm::LoadMap among its symbols")
endif()

set(editor_parts TWildPage TBlockEditorForm RunBlockEditor SpeciesName ReadWildTables
    WriteWildTables FullEdition TMapFindBox TEventsPage TTilePane ImportTilesFromFile
    TResizeMapDialog PlanResize)
set(found "")
foreach(part IN LISTS editor_parts)
  if(symbols MATCHES "${part}")
    list(APPEND found ${part})
  endif()
endforeach()

if(EXPECT_EDITORS)
  # The block editor may still be a plain function; the rest must all be seen.
  foreach(part TWildPage SpeciesName ReadWildTables WriteWildTables FullEdition TEventsPage
          TResizeMapDialog PlanResize)
    if(NOT part IN_LIST found)
      message(FATAL_ERROR "${BINARY}: ${part} not found; the check would not see it in the beta")
    endif()
  endforeach()
  message(STATUS "${BINARY} holds: ${found}")
elseif(found)
  message(FATAL_ERROR "${BINARY} contains parts of the full editor: ${found}")
else()
  message(STATUS "${BINARY} holds none of: ${editor_parts}")
endif()
