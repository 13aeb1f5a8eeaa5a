# Start-up before the taskbar exists, with a virtual cable COM7 to COM8.
tavrino_program_test(startup_test)
add_test(NAME win.startup_test COMMAND ${CABLE_7_8} wine $<TARGET_FILE:startup_test>
         WORKING_DIRECTORY ${WIN_TEST_DIR})
# Two cases wait out the whole half minute for a taskbar.
set_tests_properties(win.startup_test PROPERTIES TIMEOUT 360)

# An elevated copy's windows, against a stand-in for UIPI.
tavrino_win_test(lower_rights_test lower_rights_test.cpp)
target_link_libraries(lower_rights_test PRIVATE tavrino_shell)
