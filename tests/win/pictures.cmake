# The artwork as drawn at run time.
tavrino_win_test(pictures_test pictures_test.cpp)
target_link_libraries(pictures_test PRIVATE tavrino_shell)
