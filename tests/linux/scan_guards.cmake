# Scans that are not typed, on the whole Linux program in an X session.
# A program that holds the keyboard, as a screen locker does.
add_executable(keyboard_grabber keyboard_grabber.cpp)
target_link_libraries(keyboard_grabber PRIVATE X11::X11)

add_executable(linux_scan_guards_tests scan_guards_test.cpp tavrino_run.cpp child_process.cpp logger_process.cpp
               test_screen.cpp)
target_include_directories(linux_scan_guards_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(linux_scan_guards_tests PRIVATE
  TAVRINO_BINARY="$<TARGET_FILE:tavrino>"
  KEY_LOGGER_PATH="$<TARGET_FILE:key_logger>"
  KEYBOARD_GRABBER_PATH="$<TARGET_FILE:keyboard_grabber>")
target_link_libraries(linux_scan_guards_tests PRIVATE tavrino_linux GTest::gtest_main)
add_dependencies(linux_scan_guards_tests tavrino key_logger keyboard_grabber)
add_test(NAME linux_scan_guards COMMAND ${X_SESSION} -- $<TARGET_FILE:linux_scan_guards_tests>)
set_tests_properties(linux_scan_guards PROPERTIES
  ENVIRONMENT TAVRINO_KEY_LOGGER=$<TARGET_FILE:key_logger>
  TIMEOUT 300)
