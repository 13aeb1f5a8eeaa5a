# The whole Linux program where the till's surroundings get in its way: a
# session with no tray, a scanner that is not there at start-up, a sleep.
function(tavrino_whole_program_test name)
  add_executable(${name} ${ARGN} tavrino_run.cpp child_process.cpp logger_process.cpp test_screen.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    TAVRINO_BINARY="$<TARGET_FILE:tavrino>"
    KEY_LOGGER_PATH="$<TARGET_FILE:key_logger>")
  add_dependencies(${name} tavrino key_logger)
endfunction()

# A notification service of the tests' own, on the session's private bus.
find_package(Qt6 REQUIRED COMPONENTS DBus)
add_executable(notification_listener notification_listener.cpp)
target_link_libraries(notification_listener PRIVATE Qt6::DBus)

# The window's start in this process too, so with a main of its own.
tavrino_whole_program_test(linux_startup_tests startup_test.cpp)
target_link_libraries(linux_startup_tests PRIVATE tavrino_qt GTest::gtest)
target_compile_definitions(linux_startup_tests PRIVATE
  KEYBOARD_GRABBER_PATH="$<TARGET_FILE:keyboard_grabber>"
  NOTIFICATION_LISTENER_PATH="$<TARGET_FILE:notification_listener>")
add_dependencies(linux_startup_tests keyboard_grabber notification_listener)
# A session bus of its own, which dbus-run-session ends with the session.
add_test(NAME linux_startup_no_tray
         COMMAND dbus-run-session -- ${X_SESSION} --no-tray -- $<TARGET_FILE:linux_startup_tests>)
set_tests_properties(linux_startup_no_tray PROPERTIES
  ENVIRONMENT TAVRINO_KEY_LOGGER=$<TARGET_FILE:key_logger>
  TIMEOUT 240)

tavrino_whole_program_test(linux_scanner_at_startup_tests scanner_at_startup_test.cpp)
target_link_libraries(linux_scanner_at_startup_tests PRIVATE tavrino_linux GTest::gtest_main)
add_test(NAME linux_scanner_at_startup COMMAND ${X_SESSION} -- $<TARGET_FILE:linux_scanner_at_startup_tests>)
set_tests_properties(linux_scanner_at_startup PROPERTIES
  ENVIRONMENT TAVRINO_KEY_LOGGER=$<TARGET_FILE:key_logger>
  LABELS x_session
  TIMEOUT 120)

# The machine's sleep, told by a stand-in for logind on a bus of the test's own.
find_package(Qt6 REQUIRED COMPONENTS DBus)
tavrino_whole_program_test(linux_sleep_tests sleep_test.cpp)
target_link_libraries(linux_sleep_tests PRIVATE tavrino_linux Qt6::DBus GTest::gtest)
add_test(NAME linux_sleep COMMAND ${X_SESSION} -- $<TARGET_FILE:linux_sleep_tests>)
set_tests_properties(linux_sleep PROPERTIES
  ENVIRONMENT TAVRINO_KEY_LOGGER=$<TARGET_FILE:key_logger>
  LABELS x_session
  TIMEOUT 120)
