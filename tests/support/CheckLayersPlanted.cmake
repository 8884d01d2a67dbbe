# The layer check run on copies of src/ with one include planted in each: every plant must fail it,
# and the copy without a plant must pass, so a check that no longer sees a boundary fails here.
# Each plant: the file that gets the include, then the included header.
set(plants
  "core/Grid.cpp|ui/core/GridTableWidget.h"
  "settings/Options.cpp|ui/settings/OptionsWindow.h"
  "shell/Wizard.cpp|ui/txn/LogWindow.h"
  "ui/core/QtPrompter.cpp|ui/shell/MainWindow.h"
  "ui/settings/OptionsWindow.cpp|ui/main/UiMain.h"
  "batch/AutoRun.cpp|main/HiddenMain.h"
  "objlib/store/Db.cpp|objlib/CompanyFile.h"
  "objlib/store/Db.cpp|objlib/AppObject.h"
  "objlib/tax/Tax.cpp|objlib/TxnManager.h"
  "objlib/records/Record.cpp|objlib/store/Db.h"
  "sources/text/CodePages.cpp|sources/databases/OdbcText.h"
  "sources/common/FileGrid.cpp|sources/SourceLoading.h"
  "txn/common/WriterFrame.cpp|txn/sales/SalesTable.h"
  "txn/sales/EstimateWriter.cpp|txn/purchases/PurchaseTable.h")
set(work ${WORK}/layers_planted)

function(run_check tree out_rc)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${tree} -P ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  set(${out_rc} ${rc} PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${work})
file(COPY ${SRC}/ DESTINATION ${work}/clean)
run_check(${work}/clean rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "The layer check fails on src/ as it stands")
endif()
set(missed)
foreach(p IN LISTS plants)
  string(REPLACE "|" ";" pair "${p}")
  list(GET pair 0 file)
  list(GET pair 1 header)
  if(NOT EXISTS ${SRC}/${file} OR NOT EXISTS ${SRC}/${header})
    message(FATAL_ERROR "A plant names a file src/ no longer has: ${p}")
  endif()
  file(READ ${SRC}/${file} text)
  file(WRITE ${work}/clean/${file} "#include \"${header}\"\n${text}")
  run_check(${work}/clean rc)
  if(rc EQUAL 0)
    list(APPEND missed "${file} including ${header}")
  endif()
  file(WRITE ${work}/clean/${file} "${text}")
endforeach()
file(REMOVE_RECURSE ${work})
if(missed)
  string(REPLACE ";" "\n" missed "${missed}")
  message(FATAL_ERROR "The layer check passes planted includes:\n${missed}")
endif()
