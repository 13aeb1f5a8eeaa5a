add_executable(serial_latency ${CMAKE_CURRENT_LIST_DIR}/serial_latency.cpp)
target_link_libraries(serial_latency PRIVATE win_test_support)
set_target_properties(serial_latency PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${BENCH_DIR})
