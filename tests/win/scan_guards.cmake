# Scans that are not typed, on the whole program, with a virtual cable COM7
# to COM8.
tavrino_program_test(scan_guards_test)
add_test(NAME win.scan_guards_test COMMAND ${CABLE_7_8} wine $<TARGET_FILE:scan_guards_test>
         WORKING_DIRECTORY ${WIN_TEST_DIR})
set_tests_properties(win.scan_guards_test PROPERTIES TIMEOUT 200)

# Held modifiers as Win32 reports them.
tavrino_win_test(held_modifiers_test held_modifiers_test.cpp)
