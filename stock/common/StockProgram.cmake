# stock_add_program(<Executable> <unit> SOURCES ... EXPORTS name...)
# Builds, in the calling program's folder, <unit>_unit (an object library with
# the program's loader and exports, for a host that embeds the program; its
# public headers are the folder's include/) and the executable <Executable> in
# bin/, whose dynamic symbol table carries exactly the exports named. With
# tests on, the test <Executable>_exports checks that table.

function(stock_add_program program unit)
  cmake_parse_arguments(P "" "" "SOURCES;EXPORTS" ${ARGN})
  add_library(${unit}_unit OBJECT ${P_SOURCES})
  target_include_directories(${unit}_unit PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${unit}_unit PUBLIC stockcommon)

  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${program}.exports)
  set(content "{\n")
  foreach(symbol UserParameter LoadBillImport ${P_EXPORTS})
    string(APPEND content "  ${symbol};\n")
  endforeach()
  string(APPEND content "};\n")
  file(WRITE ${list_file} "${content}")

  add_executable(${program} ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  target_link_libraries(${program} PRIVATE ${unit}_unit)
  target_link_options(${program} PRIVATE
    "LINKER:--dynamic-list=${list_file}"
    "LINKER:--undefined=UserParameter" "LINKER:--undefined=LoadBillImport")
  add_dependencies(${program} stock_report_templates)

  if(DEFINED BUILD_TESTING AND NOT BUILD_TESTING)
    return()
  endif()
  # The exports are in the executable's dynamic symbol table.
  if(CMAKE_NM)
    add_test(NAME ${program}_exports
      COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DFILE=$<TARGET_FILE:${program}>
              "-DEXPORTS=UserParameter;LoadBillImport;${P_EXPORTS}"
              -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckExports.cmake)
  endif()
endfunction()
