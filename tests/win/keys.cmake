# The keys the Windows desktop sends: their scan codes, the characters of
# the text mode, and the clock that paces them.
tavrino_win_test(scan_code_test scan_code_test.cpp lock_keys.cpp)
add_dependencies(scan_code_test target_window)
tavrino_win_test(pause_timer_test pause_timer_test.cpp)
