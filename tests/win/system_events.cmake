# Sleep and session changes told to the real program, with a virtual cable
# COM7 to COM8.
tavrino_program_test(system_events_test)
add_test(NAME win.system_events_test COMMAND ${CABLE_7_8} wine $<TARGET_FILE:system_events_test>
         WORKING_DIRECTORY ${WIN_TEST_DIR})
set_tests_properties(win.system_events_test PROPERTIES TIMEOUT 200)

# The screen's state as Windows tells it, to the program's own events window.
tavrino_win_test(display_state_test display_state_test.cpp)
target_link_libraries(display_state_test PRIVATE tavrino_shell)
