# The source libraries: spreadsheet readers, the Access reader, ODBC, workbook writer.
# The install script puts all of them in place; the workbook readers need liborcus (its zip reader).
set(HVN_SOURCE_LIBS)
foreach(spec "XLSXWRITER;xlsxwriter" "ODBC;odbc" "LIBMDB;libmdb"
             "ORCUS;liborcus-0.17;liborcus-0.18;liborcus-0.16")
  list(POP_FRONT spec prefix)
  pkg_search_module(${prefix} IMPORTED_TARGET ${spec})
  if(${prefix}_FOUND)
    list(APPEND HVN_SOURCE_LIBS PkgConfig::${prefix})
    string(TOUPPER "HVN_HAVE_${prefix}" flag)
    add_compile_definitions(${flag}=1)
  endif()
endforeach()
foreach(required ORCUS)
  if(NOT ${required}_FOUND)
    message(FATAL_ERROR "${required} is missing: run scripts/install-deps")
  endif()
endforeach()
# An ODBC driver may load the installer library for a moment to read its settings and unload it,
# leaving that library's settings cache behind where a leak report can no longer name it. The
# sanitizer build keeps it loaded for the process's life, so its leaks are named and suppressed.
if(HVN_SANITIZE AND ODBC_FOUND)
  pkg_search_module(ODBCINST IMPORTED_TARGET odbcinst)
  if(ODBCINST_FOUND)
    # Held against hvn's --as-needed, since the program calls nothing in it.
    list(APPEND HVN_SOURCE_LIBS "-Wl,--push-state,--no-as-needed" PkgConfig::ODBCINST "-Wl,--pop-state")
  endif()
endif()
