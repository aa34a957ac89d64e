include(GoogleTest)

# vuzuveva_add_test(NAME source... [WIDGETS] [LABELS label...] [RESOURCE_LOCK name])
# One GoogleTest executable; WIDGETS links the window library (tests run offscreen).
# Tests with the same RESOURCE_LOCK never run at the same time (a shared printer, say).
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
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()
