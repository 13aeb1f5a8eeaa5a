# The release artefacts under Wine: the installer on fresh prefixes, the zip
# and signing. Each entry starts from a fresh copy of the cached prefix.
if(NOT TAVRINO_SETUP)
  # No NSIS: say so as a failing test rather than skip the artefacts' tests.
  add_test(NAME release.makensis_missing COMMAND ${CMAKE_COMMAND} -E false)
  return()
endif()

add_executable(release_test installer_test.cpp installer_pages_test.cpp installer_failure_test.cpp
               installer_move_test.cpp installer_autostart_test.cpp installer_uninstall_test.cpp
               installer_prm_test.cpp installer_account_test.cpp installer_busy_copy_test.cpp installer_log_on_test.cpp installer_all_users_test.cpp
               unpacked_test.cpp
               install_checks.cpp hung_instance.cpp ${PROJECT_SOURCE_DIR}/shell/win32/end_request.cpp)
target_link_libraries(release_test PRIVATE win_test_support GTest::gtest_main ole32 shell32 uuid advapi32)
target_compile_definitions(release_test PRIVATE TAVRINO_PROJECT_VERSION="${PROJECT_VERSION}")
set_target_properties(release_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WIN_TEST_DIR})
add_dependencies(release_test Tavrino target_window hung_copy release_artefacts)

# A busy, hung or unendable Tavrino in a process of its own, for the installer to end.
add_executable(hung_copy WIN32 hung_copy.cpp hung_instance.cpp ${PROJECT_SOURCE_DIR}/shell/win32/end_request.cpp)
target_include_directories(hung_copy PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(hung_copy PRIVATE advapi32 shell32)
if(NOT MSVC)
  target_link_options(hung_copy PRIVATE -municode)
endif()
set_target_properties(hung_copy PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WIN_TEST_DIR})

set(fresh_prefix bash ${PROJECT_SOURCE_DIR}/tests/wine/with_fresh_prefix.sh)
set(install_suites SilentInstall Prm PrmUnreadable PrmCopy PrmUtf8 Upgrade FailedUpgrade FailedUpgradeByHand
                   MovedUpgrade Autostart AutostartPage Options Uninstall SilentUninstall OtherCopy InstallerPages
                   BusyCopy UnendingCopy UnendingBusyCopy LogOn AllUsers)
foreach(suite ${install_suites})
  add_test(NAME wine.install.${suite}
           COMMAND ${fresh_prefix} ${CABLE_7_8} wine $<TARGET_FILE:release_test> --gtest_filter=${suite}.*:*/${suite}.*
           WORKING_DIRECTORY ${WIN_TEST_DIR})
  set_tests_properties(wine.install.${suite} PROPERTIES TIMEOUT 300 ENVIRONMENT "TAVRINO_SETUP=${TAVRINO_SETUP}")
endforeach()

# The user's SID as the installer reads it, for the account test's build.
add_executable(user_sid user_sid.cpp)
target_link_libraries(user_sid PRIVATE advapi32)
set_target_properties(user_sid PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WIN_TEST_DIR})
add_test(NAME wine.install.WrongAccount
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/wine/account_test.sh ${TAVRINO_ARTEFACTS_CONFIG}
                 $<TARGET_FILE:Tavrino> $<TARGET_FILE:release_test> $<TARGET_FILE:user_sid>
         WORKING_DIRECTORY ${WIN_TEST_DIR})
set_tests_properties(wine.install.WrongAccount PROPERTIES TIMEOUT 300)

add_test(NAME wine.zip
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/wine/zip_test.sh ${TAVRINO_ZIP} ${PROJECT_VERSION}
                 $<TARGET_FILE:release_test>)
set_tests_properties(wine.zip PROPERTIES TIMEOUT 200)
add_test(NAME wine.signing
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/wine/signing_test.sh ${CMAKE_BINARY_DIR} $<TARGET_FILE:release_test>)
set_tests_properties(wine.signing PROPERTIES TIMEOUT 300)

# Every suite of release_test is run by one of the entries above: the
# installer's, the account test's (WrongAccount), or the zip's and the
# signing test's (Unpacked).
add_test(NAME wine.install.suites
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/wine/suites_covered.sh $<TARGET_FILE:release_test>
                 ${install_suites} WrongAccount Unpacked
         WORKING_DIRECTORY ${WIN_TEST_DIR})
set_tests_properties(wine.install.suites PROPERTIES TIMEOUT 60)
