# The artwork as drawn at run time, and what the built exe carries for
# Explorer: the program icon and the version resource.
tavrino_win_test(pictures_test pictures_test.cpp)
target_link_libraries(pictures_test PRIVATE tavrino_shell)

tavrino_win_test(exe_resources_test exe_resources_test.cpp)
target_link_libraries(exe_resources_test PRIVATE version)
target_compile_definitions(exe_resources_test PRIVATE TAVRINO_PROJECT_VERSION="${PROJECT_VERSION}")
add_dependencies(exe_resources_test Tavrino)
