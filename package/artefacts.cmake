# Writes the portable zip and the installer of one Tavrino.exe:
#   cmake -DCONFIG=<artefacts-config.cmake> -DEXE=<Tavrino.exe> -DOUT_DIR=<dir>
#         [-DCOPY_CONTROL=<copy_control.exe>] [-DSIGN_COMMAND=<command>] -P artefacts.cmake
# CONFIG is written by the build and names the version, the icon, the
# README.txt, makensis and the built installer's helper (copy_control.exe),
# which COPY_CONTROL replaces by a signed copy. SIGN_COMMAND, given a file, signs it in place;
# makensis runs it on the uninstaller and on the installer.
foreach(required CONFIG EXE OUT_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "artefacts.cmake needs -D${required}=")
  endif()
endforeach()
include(${CONFIG})
if(NOT DEFINED COPY_CONTROL)
  set(COPY_CONTROL ${TAVRINO_COPY_CONTROL})
endif()

set(zip ${OUT_DIR}/Tavrino-${TAVRINO_VERSION}-win64.zip)
set(setup ${OUT_DIR}/Tavrino-${TAVRINO_VERSION}-win64-setup.exe)
set(stage ${OUT_DIR}/zip-contents)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage})
configure_file(${EXE} ${stage}/Tavrino.exe COPYONLY)
configure_file(${TAVRINO_README} ${stage}/README.txt COPYONLY)
file(REMOVE ${zip})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip Tavrino.exe README.txt
                WORKING_DIRECTORY ${stage} RESULT_VARIABLE failed)
file(REMOVE_RECURSE ${stage})
if(failed)
  message(FATAL_ERROR "cannot write ${zip}")
endif()

set(signing)
if(SIGN_COMMAND)
  set(signing "-DSIGN_COMMAND=${SIGN_COMMAND}")
endif()
execute_process(COMMAND ${TAVRINO_MAKENSIS} -V2 -WX -INPUTCHARSET UTF8
                  -DVERSION=${TAVRINO_VERSION} -DEXE=${EXE} -DCOPY_CONTROL=${COPY_CONTROL} -DICON=${TAVRINO_ICON} -DOUTFILE=${setup}
                  ${signing} ${TAVRINO_NSI}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "makensis failed")
endif()
message(STATUS "wrote ${zip}")
message(STATUS "wrote ${setup}")
