# The source libraries: spreadsheet readers, the Access reader, ODBC, workbook writer.
# Each one is optional at configure time so the core builds while the sources land; the
# install script puts all of them in place.
set(HVN_SOURCE_LIBS)
foreach(spec "FREEXL;freexl" "XLSXWRITER;xlsxwriter" "ODBC;odbc" "LIBMDB;libmdb"
             "ORCUS;liborcus-0.17;liborcus-0.18;liborcus-0.16")
  list(POP_FRONT spec prefix)
  pkg_search_module(${prefix} IMPORTED_TARGET ${spec})
  if(${prefix}_FOUND)
    list(APPEND HVN_SOURCE_LIBS PkgConfig::${prefix})
    string(TOUPPER "HVN_HAVE_${prefix}" flag)
    add_compile_definitions(${flag}=1)
  endif()
endforeach()
