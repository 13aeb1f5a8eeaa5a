add_executable(pause_bench ${CMAKE_CURRENT_LIST_DIR}/pause_bench.cpp)
target_link_libraries(pause_bench PRIVATE win_test_support)
set_target_properties(pause_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WIN_TEST_DIR})
