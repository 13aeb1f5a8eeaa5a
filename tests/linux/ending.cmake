# The whole Linux program ended by the signals a session ends programs with.
tavrino_whole_program_test(linux_ending_tests ending_test.cpp)
target_link_libraries(linux_ending_tests PRIVATE tavrino_linux GTest::gtest_main)
add_test(NAME linux_ending_signals COMMAND ${X_SESSION} -- $<TARGET_FILE:linux_ending_tests>)
set_tests_properties(linux_ending_signals PROPERTIES
  ENVIRONMENT TAVRINO_KEY_LOGGER=$<TARGET_FILE:key_logger>
  LABELS x_session
  TIMEOUT 180)
