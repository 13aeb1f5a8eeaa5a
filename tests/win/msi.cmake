# The per-machine MSI under Wine: msiexec /i … /qn, an upgrade from an older
# MSI (version 0.0.1, made here from the same files) over a running copy,
# and msiexec /x. Each entry starts from a fresh copy of the cached prefix.
if(NOT TAVRINO_MSI)
  # No wixl: say so as a failing test rather than skip the MSI's tests.
  add_test(NAME release.wixl_missing COMMAND ${CMAKE_COMMAND} -E false)
  return()
endif()

set(older_msi_dir ${CMAKE_CURRENT_BINARY_DIR}/older-msi)
set(older_msi ${older_msi_dir}/Tavrino-0.0.1-win64.msi)
add_custom_command(OUTPUT ${older_msi}
  COMMAND ${CMAKE_COMMAND} -DCONFIG=${TAVRINO_ARTEFACTS_CONFIG} -DEXE=$<TARGET_FILE:Tavrino> -DVERSION=0.0.1
          -DOUT_DIR=${older_msi_dir} -P ${PROJECT_SOURCE_DIR}/package/msi/msi.cmake
  DEPENDS ${TAVRINO_MSI} ${PROJECT_SOURCE_DIR}/package/msi/msi.cmake
  COMMENT "Writing an older MSI for the upgrade tests")
add_custom_target(older_msi DEPENDS ${older_msi})
# The MSI is made in another folder: only a target dependency orders the two.
add_dependencies(older_msi release_msi)

add_executable(msi_test msi_test.cpp install_checks.cpp)
target_link_libraries(msi_test PRIVATE win_test_support GTest::gtest_main ole32 shell32 uuid advapi32 msi)
target_compile_definitions(msi_test PRIVATE TAVRINO_PROJECT_VERSION="${PROJECT_VERSION}")
set_target_properties(msi_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WIN_TEST_DIR})
add_dependencies(msi_test Tavrino hung_copy target_window release_msi older_msi)

set(msi_suites MsiInstall MsiPrmUnreadable MsiUpgrade MsiUpgradeOverStubbornCopy MsiUninstall)
foreach(suite ${msi_suites})
  add_test(NAME wine.msi.${suite}
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/wine/with_fresh_prefix.sh ${CABLE_7_8} wine
                   $<TARGET_FILE:msi_test> --gtest_filter=${suite}.*:*/${suite}.*
           WORKING_DIRECTORY ${WIN_TEST_DIR})
  set_tests_properties(wine.msi.${suite} PROPERTIES TIMEOUT 400
                       ENVIRONMENT "TAVRINO_MSI=${TAVRINO_MSI};TAVRINO_OLDER_MSI=${older_msi}")
endforeach()
add_test(NAME wine.msi.suites
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/wine/suites_covered.sh $<TARGET_FILE:msi_test> ${msi_suites}
         WORKING_DIRECTORY ${WIN_TEST_DIR})
set_tests_properties(wine.msi.suites PROPERTIES TIMEOUT 60)
