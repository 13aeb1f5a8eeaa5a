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
# The test that needs root to act as another user has an entry of its own,
# reported as skipped when it cannot run: a skip in the suite's entry would
# mark the whole suite skipped, failures and all.
set(ROOT_ONLY_APP_TESTS LinuxTavrino.OnlyItsOwnUserMayEndItThroughItsSocket)
add_test(NAME linux_app COMMAND ${X_SESSION} -- $<TARGET_FILE:linux_app_tests> --gtest_filter=-LinuxTavrinoWithoutXTest.*:${ROOT_ONLY_APP_TESTS})
add_test(NAME linux_app_as_root COMMAND ${X_SESSION} -- $<TARGET_FILE:linux_app_tests> --gtest_filter=${ROOT_ONLY_APP_TESTS})
set_tests_properties(linux_app_as_root PROPERTIES
  ENVIRONMENT TAVRINO_KEY_LOGGER=$<TARGET_FILE:key_logger>
  SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
  # A filter that no longer names a test runs nothing, and that is no pass.
  FAIL_REGULAR_EXPRESSION "Running 0 tests"
  TIMEOUT 120 LABELS x_session)
# A display whose server lacks the XTest extension.
add_test(NAME linux_app_no_xtest COMMAND ${X_SESSION} --no-xtest -- $<TARGET_FILE:linux_app_tests>
         --gtest_filter=LinuxTavrinoWithoutXTest.*)
# The window on a screen of a larger text size.
add_test(NAME linux_app_144dpi COMMAND ${X_SESSION} --dpi 144 -- $<TARGET_FILE:linux_app_tests>
         --gtest_filter=LinuxTavrino.TheWindowIs*)
set_tests_properties(linux_app PROPERTIES
  ENVIRONMENT TAVRINO_KEY_LOGGER=$<TARGET_FILE:key_logger>
  TIMEOUT 600)
set_tests_properties(linux_app_no_xtest PROPERTIES
  ENVIRONMENT TAVRINO_KEY_LOGGER=$<TARGET_FILE:key_logger>
  TIMEOUT 120)
set_tests_properties(linux_app_144dpi PROPERTIES
  ENVIRONMENT "TAVRINO_KEY_LOGGER=$<TARGET_FILE:key_logger>;TAVRINO_TEST_DPI=144"
  TIMEOUT 120)

# One copy per settings file while another local user holds what it can of
# its names; needs no X display.
add_executable(linux_single_instance_tests single_instance_test.cpp)
target_include_directories(linux_single_instance_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(linux_single_instance_tests PRIVATE tavrino_qt GTest::gtest)
add_test(NAME linux_single_instance COMMAND linux_single_instance_tests)
set_tests_properties(linux_single_instance PROPERTIES
  ENVIRONMENT QT_QPA_PLATFORM=offscreen
  SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
  TIMEOUT 120)

# The window as a person reads it: captions whole in their places, the open
# port list as wide as its longest entry; at 96 and at 144 dpi.
add_executable(linux_window_fit_tests window_fit_test.cpp form_settings.cpp child_process.cpp)
target_include_directories(linux_window_fit_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(linux_window_fit_tests PRIVATE
  KEY_LOGGER_PATH="$<TARGET_FILE:key_logger>"
  SCREENSHOT_DIR="${TAVRINO_SCREENSHOT_DIR}")
target_link_libraries(linux_window_fit_tests PRIVATE tavrino_qt GTest::gtest)
add_test(NAME linux_window_fit COMMAND ${X_SESSION} -- $<TARGET_FILE:linux_window_fit_tests>)
add_test(NAME linux_window_fit_144dpi COMMAND ${X_SESSION} --dpi 144 -- $<TARGET_FILE:linux_window_fit_tests>)
set_tests_properties(linux_window_fit PROPERTIES TIMEOUT 120 LABELS x_session)
set_tests_properties(linux_window_fit_144dpi PROPERTIES TIMEOUT 120 LABELS x_session ENVIRONMENT TAVRINO_TEST_DPI=144)

# The settings window's buttons clicked as a person clicks them, and a
# re-plug that the device watch, not the 2 s retry, reopens.
add_executable(linux_settings_window_tests settings_window_test.cpp tavrino_run.cpp child_process.cpp
               logger_process.cpp test_screen.cpp)
target_include_directories(linux_settings_window_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(linux_settings_window_tests PRIVATE
  TAVRINO_BINARY="$<TARGET_FILE:tavrino>"
  KEY_LOGGER_PATH="$<TARGET_FILE:key_logger>")
target_link_libraries(linux_settings_window_tests PRIVATE tavrino_linux GTest::gtest_main)
add_dependencies(linux_settings_window_tests tavrino key_logger)
add_test(NAME linux_settings_window COMMAND ${X_SESSION} -- $<TARGET_FILE:linux_settings_window_tests>)
set_tests_properties(linux_settings_window PROPERTIES
  ENVIRONMENT TAVRINO_KEY_LOGGER=$<TARGET_FILE:key_logger>
  TIMEOUT 300 LABELS x_session)
