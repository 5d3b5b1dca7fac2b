include(GoogleTest)

# A sanitized build runs two to three times slower: its tests get three times
# the time.
if(TILLORA_SANITIZE)
  set(TILLORA_TEST_TIMEOUT 360)
else()
  set(TILLORA_TEST_TIMEOUT 120)
endif()

# tillora_add_test(<name> [QT_MAIN] SOURCES ... LIBS ... [SERVER_TESTS <filter>])
# One GoogleTest program per component; each test case is its own CTest test.
# QT_MAIN: the program's main() creates a QApplication (widgets, timers, modal windows).
# SERVER_TESTS: the database tests (a GoogleTest filter such as "*" or
# "Schema*:Decimal*") run a second time on the PostgreSQL test server, as
# CTest tests named <test>.postgres with TILLORA_TEST_ENGINE=postgres.
# Test programs live outside bin/ so they never sit beside the deliverables.
function(tillora_add_test name)
  cmake_parse_arguments(T "QT_MAIN" "SERVER_TESTS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_QT_MAIN)
    target_link_libraries(${name} PRIVATE ${T_LIBS} platformui_testmain GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE TILLORA_BIN_DIR="${TILLORA_BIN_DIR}"
                                             TILLORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
    # One value per property: the discovery flattens lists in properties, so a
    # list would swallow the properties after it.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               TIMEOUT ${TILLORA_TEST_TIMEOUT})
  if(T_SERVER_TESTS)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
      TEST_FILTER "${T_SERVER_TESTS}"
      TEST_SUFFIX ".postgres"
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                 ENVIRONMENT_MODIFICATION "TILLORA_TEST_ENGINE=set:postgres"
                 TIMEOUT ${TILLORA_TEST_TIMEOUT})
  endif()
endfunction()
