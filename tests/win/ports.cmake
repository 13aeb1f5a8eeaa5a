# The program's port over time, with two virtual cables: COM7 to COM8 and
# COM5 to COM6.
add_executable(ports_test ports_test.cpp)
target_link_libraries(ports_test PRIVATE win_test_support GTest::gtest_main)
set_target_properties(ports_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WIN_TEST_DIR})
add_dependencies(ports_test Tavrino target_window)
add_test(NAME win.ports_test
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/wine/with_serial_pair.sh 7 8
                 bash ${PROJECT_SOURCE_DIR}/tests/wine/with_serial_pair.sh 5 6 wine $<TARGET_FILE:ports_test>
         WORKING_DIRECTORY ${WIN_TEST_DIR})
set_tests_properties(win.ports_test PROPERTIES TIMEOUT 200)
