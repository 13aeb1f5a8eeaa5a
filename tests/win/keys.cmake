# The keys the Windows desktop sends: their scan codes, the characters of
# the text mode, and the clock that paces them.
tavrino_win_test(scan_code_test scan_code_test.cpp lock_keys.cpp)
add_dependencies(scan_code_test target_window)
tavrino_win_test(pause_timer_test pause_timer_test.cpp)
tavrino_win_test(text_keys_test text_keys_test.cpp lock_keys.cpp)
add_dependencies(text_keys_test target_window)
# The same characters under the Russian layout, alone and with US as the
# second group. Off in the test command: Wine's processes do not take a
# layout switched on the display (setxkbmap) reliably, so these fail
# there about as often as they pass. Turn on to run them by hand:
#   cmake --preset windows -DTAVRINO_WINE_LAYOUT_TESTS=ON
option(TAVRINO_WINE_LAYOUT_TESTS "Run the text keys under the Russian layouts under Wine" OFF)
if(TAVRINO_WINE_LAYOUT_TESTS)
foreach(layout ru ru,us)
  string(REPLACE "," "_" layout_name ${layout})
  add_test(NAME win.text_keys_test.${layout_name}
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/wine/with_keymap.sh ${layout} wine $<TARGET_FILE:text_keys_test>
           WORKING_DIRECTORY ${WIN_TEST_DIR})
  set_tests_properties(win.text_keys_test.${layout_name} PROPERTIES TIMEOUT 300)
endforeach()
endif()
