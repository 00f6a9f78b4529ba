# The program's version text comes from `git describe`, falling back to the project version.
# It is worked out at every build, not only at configure time, so that a binary built after a
# commit or a checkout names that commit. The generated source is rewritten only when its text
# changes: an unchanged commit rebuilds nothing, a new one recompiles that file alone.
#
# Included from the top-level CMakeLists.txt, it defines the library skyquilt_version.
# Run as a script (cmake -P) with SOURCE_DIR, PROJECT_VERSION, TEMPLATE and OUTPUT, it writes
# the source.

function(skyquilt_version_text out_var source_dir project_version)
  set(text "${project_version}")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} describe --tags --always --dirty
                    WORKING_DIRECTORY ${source_dir}
                    OUTPUT_VARIABLE describe OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE rc ERROR_QUIET)
    if(rc EQUAL 0 AND describe)
      set(text "${project_version} (${describe})")
    endif()
  endif()
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  skyquilt_version_text(SKYQUILT_VERSION_TEXT "${SOURCE_DIR}" "${PROJECT_VERSION}")
  # configure_file leaves the file (and its time) alone when the text is the same.
  configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
  return()
endif()

set(SKYQUILT_VERSION_SOURCE ${PROJECT_BINARY_DIR}/version/version.cpp)
# At configure time too, so that the source exists before the first build reads it.
skyquilt_version_text(SKYQUILT_VERSION_TEXT "${PROJECT_SOURCE_DIR}" "${PROJECT_VERSION}")
configure_file(${PROJECT_SOURCE_DIR}/src/core/version.cpp.in ${SKYQUILT_VERSION_SOURCE} @ONLY)
# Runs at every build; BYPRODUCTS lets Ninja see that an unchanged source needs no rebuild.
add_custom_target(skyquilt_version_text
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DPROJECT_VERSION=${PROJECT_VERSION}
          -DTEMPLATE=${PROJECT_SOURCE_DIR}/src/core/version.cpp.in
          -DOUTPUT=${SKYQUILT_VERSION_SOURCE}
          -P ${CMAKE_CURRENT_LIST_FILE}
  BYPRODUCTS ${SKYQUILT_VERSION_SOURCE}
  COMMENT "Version text from git describe"
  VERBATIM)
