include(GoogleTest)

# What every test source is compiled with: a precompiled header of GoogleTest and the Qt
# headers most tests use, and support/qstring_printer.h. GoogleTest's printer of a type must
# be the same in every file of an executable (a file that does not see PrintTo(QString) would
# print texts as bytes, and the linker keeps either version), so the printer is part of every
# file rather than of the files that remember to include it.
#
# The header is built once, by a target of its own, and reused by every test target (a copy
# per target would cost some 200 MB each). That target sees neither Qt Test nor a test folder:
# Qt Test defines a macro per folder, and GCC takes a precompiled header only where every macro
# it was built with has the same value.
set(VUZUVEVA_TEST_PRINTER ${CMAKE_SOURCE_DIR}/tests/support/qstring_printer.h)
if(NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
  add_library(vuzuveva_test_pch OBJECT ${CMAKE_SOURCE_DIR}/tests/support/main/precompiled.cpp)
  target_link_libraries(vuzuveva_test_pch PRIVATE vuzuveva_core GTest::gtest GTest::gmock)
  target_compile_options(vuzuveva_test_pch PRIVATE ${VUZUVEVA_WARNINGS})
  target_precompile_headers(vuzuveva_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>
                            <QByteArray> <QDir> <QFile> <QString> <QStringList>
                            ${VUZUVEVA_TEST_PRINTER})
endif()
function(vuzuveva_test_defaults target)
  if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
    target_compile_options(${target} PRIVATE -include ${VUZUVEVA_TEST_PRINTER})
  else()
    target_precompile_headers(${target} REUSE_FROM vuzuveva_test_pch)
  endif()
endfunction()

# vuzuveva_add_test(NAME source... [WIDGETS] [LABELS label...] [RESOURCE_LOCK name])
# One GoogleTest executable; WIDGETS links the window library (tests run offscreen).
# Tests with the same RESOURCE_LOCK never run at the same time.
# Tests declared under tests/e2e/ run the real binary, so they (and only they) depend on it.
function(vuzuveva_add_test name)
  cmake_parse_arguments(ARG "WIDGETS" "RESOURCE_LOCK" "LABELS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS}
                         ${CMAKE_SOURCE_DIR}/tests/support/main/test_main.cpp)
  target_link_libraries(${name} PRIVATE vuzuveva_core GTest::gtest GTest::gmock Qt6::Test
                        vuzuveva_test_support)
  if(ARG_WIDGETS)
    target_link_libraries(${name} PRIVATE vuzuveva_widgets)
    target_compile_definitions(${name} PRIVATE VUZUVEVA_TEST_WIDGETS)
  endif()
  vuzuveva_executable_defaults(${name})
  vuzuveva_test_defaults(${name})
  if(CMAKE_CURRENT_SOURCE_DIR MATCHES "/tests/e2e(/|$)")
    add_dependencies(${name} vuzuveva)
  endif()
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  if(ARG_RESOURCE_LOCK)
    list(APPEND properties RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
  endif()
  # Parameterised tests are named by their case (every INSTANTIATE_TEST_SUITE_P has a name
  # generator), so the parameter's bytes stay out of the names.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${properties})
endfunction()
