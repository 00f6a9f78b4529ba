# The program's version text comes from `git describe`, falling back to the project version.
find_package(Git QUIET)
set(SKYQUILT_VERSION_TEXT "${PROJECT_VERSION}")
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} describe --tags --always --dirty
                  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                  OUTPUT_VARIABLE _describe OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE _rc ERROR_QUIET)
  if(_rc EQUAL 0 AND _describe)
    set(SKYQUILT_VERSION_TEXT "${PROJECT_VERSION} (${_describe})")
  endif()
endif()
