# Start-up before the taskbar exists, with a virtual cable COM7 to COM8.
add_executable(startup_test startup_test.cpp)
target_link_libraries(startup_test PRIVATE win_test_support GTest::gtest_main)
set_target_properties(startup_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WIN_TEST_DIR})
add_dependencies(startup_test Tavrino target_window)
add_test(NAME win.startup_test
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/wine/with_serial_pair.sh 7 8 wine $<TARGET_FILE:startup_test>
         WORKING_DIRECTORY ${WIN_TEST_DIR})
set_tests_properties(win.startup_test PROPERTIES TIMEOUT 200)

# An elevated copy's windows, against a stand-in for UIPI.
tavrino_win_test(lower_rights_test lower_rights_test.cpp)
target_link_libraries(lower_rights_test PRIVATE tavrino_shell)
