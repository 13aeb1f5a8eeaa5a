# The program's port over time, with two virtual cables: COM7 to COM8 and
# COM5 to COM6.
tavrino_program_test(ports_test)
add_test(NAME win.ports_test COMMAND ${CABLE_7_8} ${CABLE_5_6} wine $<TARGET_FILE:ports_test>
         WORKING_DIRECTORY ${WIN_TEST_DIR})
set_tests_properties(win.ports_test PROPERTIES TIMEOUT 200)
