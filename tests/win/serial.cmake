# The serial component against socat pty pairs: a probe program that the
# Python test drives under Wine.
add_executable(serial_probe serial_probe.cpp)
target_link_libraries(serial_probe PRIVATE win_test_support)
set_target_properties(serial_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WIN_TEST_DIR})
add_test(NAME wine.serial
         COMMAND python3 ${PROJECT_SOURCE_DIR}/tests/wine/serial_test.py ${WIN_TEST_DIR})
set_tests_properties(wine.serial PROPERTIES TIMEOUT 240)
