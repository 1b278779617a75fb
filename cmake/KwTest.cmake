# kw_add_test(NAME SOURCES... LIBS ... [GUI])
# Builds one GoogleTest program and registers its cases with CTest. GUI tests
# run on the offscreen platform so they never need a display.
include(GoogleTest)
function(kw_add_test name)
  cmake_parse_arguments(KT "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${KT_SOURCES})
  target_link_libraries(${name} PRIVATE kw_build_flags ${KT_LIBS})
  if(KT_GUI)
    target_link_libraries(${name} PRIVATE GTest::gtest Qt6::Test)
    # The GUI tests' own main() also chooses the offscreen platform when none
    # is set, so listing the cases at build time needs no display either.
    set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
    set(props "")
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()
