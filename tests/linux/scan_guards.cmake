# Scans that are not typed, on the whole Linux program in an X session.
add_executable(linux_scan_guards_tests scan_guards_test.cpp tavrino_run.cpp child_process.cpp logger_process.cpp
               test_screen.cpp)
target_include_directories(linux_scan_guards_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(linux_scan_guards_tests PRIVATE
  TAVRINO_BINARY="$<TARGET_FILE:tavrino>"
  KEY_LOGGER_PATH="$<TARGET_FILE:key_logger>")
target_link_libraries(linux_scan_guards_tests PRIVATE tavrino_linux GTest::gtest_main)
add_dependencies(linux_scan_guards_tests tavrino key_logger)
add_test(NAME linux_scan_guards COMMAND ${X_SESSION} -- $<TARGET_FILE:linux_scan_guards_tests>)
set_tests_properties(linux_scan_guards PROPERTIES
  ENVIRONMENT TAVRINO_KEY_LOGGER=$<TARGET_FILE:key_logger>
  TIMEOUT 300)
