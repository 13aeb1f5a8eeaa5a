# The whole Linux program in an X session of its own, as a person uses it.
add_executable(linux_app_tests app_test.cpp tavrino_run.cpp child_process.cpp logger_process.cpp test_screen.cpp)
target_include_directories(linux_app_tests PRIVATE ${PROJECT_SOURCE_DIR})
set(TAVRINO_SCREENSHOT_DIR ${CMAKE_BINARY_DIR}/screenshots)
file(MAKE_DIRECTORY ${TAVRINO_SCREENSHOT_DIR})
target_compile_definitions(linux_app_tests PRIVATE
  TAVRINO_BINARY="$<TARGET_FILE:tavrino>"
  KEY_LOGGER_PATH="$<TARGET_FILE:key_logger>"
  SCREENSHOT_DIR="${TAVRINO_SCREENSHOT_DIR}")
target_link_libraries(linux_app_tests PRIVATE tavrino_linux GTest::gtest_main)
add_dependencies(linux_app_tests tavrino key_logger)
add_test(NAME linux_app COMMAND ${X_SESSION} -- $<TARGET_FILE:linux_app_tests>)
# The window on a screen of a larger text size.
add_test(NAME linux_app_144dpi COMMAND ${X_SESSION} --dpi 144 -- $<TARGET_FILE:linux_app_tests>
         --gtest_filter=LinuxTavrino.TheWindowIs*)
set_tests_properties(linux_app PROPERTIES
  ENVIRONMENT TAVRINO_KEY_LOGGER=$<TARGET_FILE:key_logger>
  TIMEOUT 600)
set_tests_properties(linux_app_144dpi PROPERTIES
  ENVIRONMENT "TAVRINO_KEY_LOGGER=$<TARGET_FILE:key_logger>;TAVRINO_TEST_DPI=144"
  TIMEOUT 120)
