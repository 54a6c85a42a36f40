# Runs the help book's picture maker on a virtual display of its own. Its log (the program's and the
# toolkit's messages) goes to a file, shown only when the pictures could not be made.
#   cmake -DPROGRAM=<help_pictures> -DDISPLAY_NUMBER=<first number to try> -DLOG=<file> -P make_pictures.cmake
# The browser engine's threads are still running at exit, where the leak check cannot stop them.
set(ENV{ASAN_OPTIONS} "detect_leaks=0")
set(ENV{TAV_LOG_LEVEL} "ERROR")
execute_process(
  COMMAND xvfb-run -a -n ${DISPLAY_NUMBER} -s "-screen 0 1280x1024x24 -dpi 96 -nolisten tcp"
    "${PROGRAM}" --gtest_brief=1
  RESULT_VARIABLE status OUTPUT_FILE "${LOG}" ERROR_FILE "${LOG}")
if(NOT status EQUAL 0)
  file(READ "${LOG}" log)
  message(FATAL_ERROR "The help book's pictures could not be made (${status}):\n${log}")
endif()
