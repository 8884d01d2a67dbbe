file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${TOOL} ${WORK} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "screens failed (${rc}): ${err}")
endif()
foreach(name page0-source page1-file page2-mapping page3-mapped page4-ecommerce page5-items
             options-basic options-advanced options-ecommerce
             about-QWD help-QWD zoom-QWD about-PENNOCK help-PENNOCK zoom-PENNOCK
             about-ORVALIS help-ORVALIS zoom-ORVALIS connect-prompt new-company)
  if(NOT EXISTS ${WORK}/${name}.png)
    message(FATAL_ERROR "missing ${name}.png")
  endif()
  file(SIZE ${WORK}/${name}.png size)
  if(size LESS 1000)
    message(FATAL_ERROR "${name}.png is too small to hold a window (${size} bytes)")
  endif()
endforeach()
