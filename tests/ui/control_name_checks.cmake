# Builds each misuse of a control name and requires the build to fail, on the check that names
# the misuse rather than on anything else.
#   cmake -DBUILD_DIR=<build tree> -P control_name_checks.cmake

function(expect_refused target check)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(result EQUAL 0)
        message(FATAL_ERROR "${target} compiled: the name check let it through")
    endif()
    if(NOT output MATCHES "${check}")
        message(FATAL_ERROR "${target} failed to build, but not on ${check}:\n${output}")
    endif()
    message(STATUS "${target} refused by ${check}")
endfunction()

expect_refused(control_name_mistyped_name NoControlInTheTableHasThisName)
expect_refused(control_name_wrong_class TheControlIsNotBuiltAsThisClass)
