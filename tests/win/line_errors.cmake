# Which of the port's latched flags make a read's bytes "line errors".
tavrino_win_test(line_errors_test line_errors_test.cpp)
