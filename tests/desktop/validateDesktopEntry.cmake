cmake_minimum_required(VERSION 3.25)
# Installs the desktop entry into WORK_DIR as `cmake --install` does and
# checks both the entry in the sources and the installed one with VALIDATOR.
file(REMOVE_RECURSE "${WORK_DIR}")
set(pbxcon_desktopSource "${SOURCE}")
set(pbxcon_desktopDir "${WORK_DIR}/share/applications")
set(pbxcon_consoleDir "${WORK_DIR}/bin")
set(pbxcon_desktopStage "${WORK_DIR}/stage")
include("${INSTALL_SCRIPT}")

get_filename_component(name "${SOURCE}" NAME)
set(installed "${pbxcon_desktopDir}/${name}")
foreach(entry "${SOURCE}" "${installed}")
  execute_process(COMMAND "${VALIDATOR}" "${entry}" RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  # Hints suggest and do not fault; warnings and errors fail.
  if(NOT result EQUAL 0 OR output MATCHES "(error|warning):")
    message(FATAL_ERROR "${entry} does not validate:\n${output}")
  endif()
endforeach()

file(STRINGS "${installed}" lines)
foreach(wanted "Exec=${WORK_DIR}/bin/pbxcon" "TryExec=${WORK_DIR}/bin/pbxcon" "Path=${WORK_DIR}/bin"
               "Categories=Office;Telephony;" "Icon=pbxcon" "Terminal=false")
  if(NOT wanted IN_LIST lines)
    message(FATAL_ERROR "${installed} lacks ${wanted}:\n${lines}")
  endif()
endforeach()
