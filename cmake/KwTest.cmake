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

# kw_add_x_test(NAME SOURCES... LIBS ... [WM])
# Builds one GoogleTest program for the GUI test main and registers it as one
# CTest entry run on an X display of its own (tests/support/run-on-x.sh),
# with openbox as window manager when WM is given. Such a test sees what a
# real window system does with the windows, which the offscreen platform
# cannot show; it is skipped with a message where Xvfb or openbox is missing.
function(kw_add_x_test name)
  cmake_parse_arguments(KX "WM" "" "SOURCES;LIBS" ${ARGN})
  if(NOT TARGET ${name})
    add_executable(${name} ${KX_SOURCES})
    target_link_libraries(${name} PRIVATE kw_build_flags ${KX_LIBS} GTest::gtest Qt6::Test)
  endif()
  set(entry ${name})
  set(wm "")
  if(KX_WM)
    set(entry ${name}_wm)
    set(wm --wm)
  endif()
  add_test(NAME ${entry}
    COMMAND ${PROJECT_SOURCE_DIR}/tests/support/run-on-x.sh ${wm} $<TARGET_FILE:${name}>
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${entry} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300
    # One X server at a time: two starting together have been seen to lose
    # each other's display.
    RESOURCE_LOCK x_display)
endfunction()
