# Writes the per-machine MSI of one Tavrino.exe:
#   cmake -DCONFIG=<artefacts-config.cmake> -DEXE=<Tavrino.exe> -DOUT_DIR=<dir>
#         [-DCOPY_CONTROL=<copy_control.exe>] [-DACTIONS=<tavrino_msi_actions.dll>] [-DVERSION=<x.y.z>]
#         -P msi.cmake
# CONFIG names the version, the icon, wixl and the built helper and actions,
# which COPY_CONTROL and ACTIONS replace by signed copies.
foreach(required CONFIG EXE OUT_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "msi.cmake needs -D${required}=")
  endif()
endforeach()
include(${CONFIG})
# A test's older MSI: the same files under another version.
if(DEFINED VERSION)
  set(TAVRINO_VERSION ${VERSION})
endif()
if(NOT TAVRINO_WIXL)
  message(FATAL_ERROR "wixl (msitools) is not installed: no MSI")
endif()
if(NOT DEFINED COPY_CONTROL)
  set(COPY_CONTROL ${TAVRINO_COPY_CONTROL})
endif()
if(NOT DEFINED ACTIONS)
  set(ACTIONS ${TAVRINO_MSI_ACTIONS})
endif()

# One ProductCode per version, the same at every build of it: derived from
# the UpgradeCode, which stays.
file(READ ${TAVRINO_WXS} wxs)
string(REGEX MATCH "UpgradeCode=\"([0-9A-F-]+)\"" found "${wxs}")
if(NOT found)
  message(FATAL_ERROR "no UpgradeCode in ${TAVRINO_WXS}")
endif()
string(UUID product_code NAMESPACE ${CMAKE_MATCH_1} NAME "Tavrino ${TAVRINO_VERSION}" TYPE SHA1 UPPER)

set(msi ${OUT_DIR}/Tavrino-${TAVRINO_VERSION}-win64.msi)
file(REMOVE ${msi})
# wixl finds the files by plain names, beside the descriptor.
set(stage ${OUT_DIR}/msi-contents)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage})
configure_file(${TAVRINO_WXS} ${stage}/Tavrino.wxs COPYONLY)
configure_file(${EXE} ${stage}/Tavrino.exe COPYONLY)
configure_file(${COPY_CONTROL} ${stage}/copy_control.exe COPYONLY)
configure_file(${ACTIONS} ${stage}/tavrino_msi_actions.dll COPYONLY)
configure_file(${TAVRINO_ICON} ${stage}/Tavrino.ico COPYONLY)
execute_process(COMMAND ${TAVRINO_WIXL} -a x64 -o ${msi} -D Version=${TAVRINO_VERSION} -D "ProductCode={${product_code}}"
                        -D Exe=Tavrino.exe -D CopyControl=copy_control.exe -D Actions=tavrino_msi_actions.dll
                        -D Icon=Tavrino.ico Tavrino.wxs
                WORKING_DIRECTORY ${stage} RESULT_VARIABLE failed)
file(REMOVE_RECURSE ${stage})
if(failed)
  file(REMOVE ${msi})
  message(FATAL_ERROR "wixl failed")
endif()
# What wixl cannot write. The start at log-on as a property, for a Group
# Policy transform or the command line; reevaluated on an upgrade, so the
# deployment's choice holds. The earlier version goes inside this install's
# transaction, once the running copy has ended (1501): a failed upgrade
# rolls back to it.
execute_process(COMMAND ${TAVRINO_MSIBUILD} ${msi} -q
                        "UPDATE `Component` SET `Condition` = 'AUTOSTART = \"1\"' WHERE `Component` = 'StartAtLogOn'"
                        -q "UPDATE `InstallExecuteSequence` SET `Sequence` = 1505 WHERE `Action` = 'RemoveExistingProducts'"
                RESULT_VARIABLE failed)
if(failed)
  file(REMOVE ${msi})
  message(FATAL_ERROR "msibuild failed")
endif()
message(STATUS "wrote ${msi}")
