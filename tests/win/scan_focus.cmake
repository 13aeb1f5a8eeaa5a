# A scan whose keyboard moves to another window while it is typed.
tavrino_win_test(scan_focus_test scan_focus_test.cpp)
