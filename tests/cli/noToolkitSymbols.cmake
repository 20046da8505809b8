# Fails when the command-line program holds any symbol of the window toolkit:
# it must link the screen-free libraries only. Run with -DNM=<nm> and
# -DPROGRAM=<pbxcon-cli>.
if(NOT NM OR NOT EXISTS "${NM}")
  message(FATAL_ERROR "nm not found (\"${NM}\"): it comes with binutils beside the compiler")
endif()
execute_process(COMMAND "${NM}" -C "${PROGRAM}" OUTPUT_VARIABLE symbols ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm -C ${PROGRAM} failed (${result}): ${errors}")
endif()
# A program without symbols (stripped) would pass without saying anything.
if(NOT symbols MATCHES " session::")
  message(FATAL_ERROR "${PROGRAM} shows none of its own symbols: nothing to check")
endif()
string(REGEX MATCHALL "[^\n]* ui::[^\n]*" toolkit "${symbols}")
list(LENGTH toolkit count)
if(count GREATER 0)
  list(SUBLIST toolkit 0 10 shown)
  list(JOIN shown "\n" shown)
  message(FATAL_ERROR "${PROGRAM} holds ${count} symbols of the window toolkit, among them:\n${shown}")
endif()
