# The floors the benchmarks hold Tavrino against: bare programs that do only
# the same poll, or only make a hidden window with a tray icon.
add_executable(reference_poller ${CMAKE_CURRENT_LIST_DIR}/reference_poller.cpp)
target_include_directories(reference_poller PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(reference_poller PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${BENCH_DIR})
add_executable(minimal_tray WIN32 ${CMAKE_CURRENT_LIST_DIR}/minimal_tray.cpp)
target_include_directories(minimal_tray PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(minimal_tray PRIVATE shell32)
if(NOT MSVC)
  target_link_options(minimal_tray PRIVATE -municode)
endif()
set_target_properties(minimal_tray PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WIN_TEST_DIR})
