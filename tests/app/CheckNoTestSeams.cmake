cmake_minimum_required(VERSION 3.25)
# Fails when the built program carries anything of the tests: a hook by which a test
# answers its dialogs or follows its start-up, the test helpers' code, or the reading of
# a variable that only tests set. Run as
#   cmake -DPROGRAM=<path of brelvanite> -P CheckNoTestSeams.cmake
# It reads every text in the file (symbol names, debug information, string constants),
# so a seam shows whether it is a function, a variable or the name of a variable read.

set(seams
  # Hooks that answered dialogs in place of the toolkit's own windows.
  SetFileDialogHook FileDialogHook SetLastResortHook LastResortHook SetCriticalErrorHook
  CriticalErrorHook ModalShownHook
  # Hooks that let tests reset or follow the program's start-up.
  ClearAutoCreateForms SetClassRegistrationObserver RegistrationObserver
  # A hook that saw every key a memo passes on to its entry field, and the key lookup
  # kept for the tests' presses alone.
  SetEntryFieldKeyObserver EntryFieldKeyObserver QtKeyForVirtualKey
  # The count of objects waiting to be destroyed, which only tests read.
  TakenOutCount
  # The test helpers' library, by its functions and by its sources' folder.
  AnswerNextModal InstallModalWatch platform/testing
  # A picture of the screen that tests once had the program take.
  BRELVANITE_SCREENSHOT)

if(NOT EXISTS "${PROGRAM}")
  message(FATAL_ERROR "No program at ${PROGRAM}")
endif()
list(JOIN seams "|" pattern)
file(STRINGS "${PROGRAM}" found REGEX "${pattern}")
set(failures "")
foreach(seam ${seams})
  foreach(text ${found})
    string(FIND "${text}" "${seam}" at)
    if(NOT at EQUAL -1)
      list(APPEND failures "${seam} (in \"${text}\")")
      break()
    endif()
  endforeach()
endforeach()
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "The program carries test seams:\n  ${text}")
endif()
# The check reads the program at all: its own entry point is there to be found.
file(STRINGS "${PROGRAM}" entry REGEX "MainProgram" LIMIT_COUNT 1)
if(NOT entry)
  message(FATAL_ERROR "${PROGRAM} shows none of the program's own names; the check read nothing")
endif()
message(STATUS "No test seam in ${PROGRAM}")
