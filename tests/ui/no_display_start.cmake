# Starts the application without a display, once with none named and once with one that cannot
# be opened: each must end with failure and the plain sentence, then Qt's own reason, then the
# advice that names the command-line front end, not with Qt's abort. --help, --version and a
# usage mistake need no display at all.
# Usage: cmake -DAPP=<path of cadrimo> -DCALC=<path of cadrimo-calc> -P no_display_start.cmake

set(advice "The same calculation runs on the command line with ${CALC}, for example:\n  ${CALC} --project \"All LED\" --xtal 10 --if 10.7\n")

function(run_without_display)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env --unset=QT_QPA_PLATFORM --unset=WAYLAND_DISPLAY ${ARGN}
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE error
        TIMEOUT 20)
    set(result "${result}" PARENT_SCOPE)
    set(output "${output}" PARENT_SCOPE)
    set(error "${error}" PARENT_SCOPE)
endfunction()

function(expect_plain_refusal description expected)
    run_without_display(${ARGN} ${APP})
    if(result EQUAL 0 OR NOT result MATCHES "^[0-9]+$")
        message(FATAL_ERROR "${description}: expected a failure exit status, got '${result}'")
    endif()
    # Qt names the display it could not reach, or that it had none.
    string(REGEX MATCH "^([^\n]*)\n((Qt: [^\n]*\n)+)(.*)$" parts "${output}${error}")
    set(sentence "${CMAKE_MATCH_1}")
    set(reason "${CMAKE_MATCH_2}")
    set(rest "${CMAKE_MATCH_4}")
    if(NOT sentence STREQUAL "${expected}" OR NOT reason MATCHES "display"
       OR NOT rest STREQUAL "${advice}")
        message(FATAL_ERROR "${description}: expected\n${expected}\nQt: ...display...\n${advice}"
                            "got\n${output}${error}")
    endif()
endfunction()

expect_plain_refusal("no display named"
    "cadrimo: no display is available (DISPLAY/WAYLAND_DISPLAY not set)."
    --unset=DISPLAY)

# An X display number nobody serves.
foreach(number RANGE 150 199)
    if(NOT EXISTS /tmp/.X11-unix/X${number} AND NOT EXISTS /tmp/.X${number}-lock)
        set(free_display ":${number}")
        break()
    endif()
endforeach()
expect_plain_refusal("display that cannot be opened"
    "cadrimo: the display could not be opened (DISPLAY=${free_display})."
    DISPLAY=${free_display})

# A usage mistake is answered before a display is looked for, with or without one.
foreach(platform "--unset=QT_QPA_PLATFORM" "QT_QPA_PLATFORM=offscreen")
    run_without_display(--unset=DISPLAY ${platform} ${APP} --bogus)
    if(NOT result EQUAL 64 OR NOT "${output}${error}" STREQUAL
       "cadrimo: unknown option 'bogus' (see cadrimo --help)\n")
        message(FATAL_ERROR "--bogus (${platform}): status '${result}', said '${output}${error}'")
    endif()
endforeach()

foreach(option --help --version)
    run_without_display(--unset=DISPLAY ${APP} ${option})
    if(NOT result EQUAL 0 OR NOT error STREQUAL "")
        message(FATAL_ERROR "${option} without a display: status '${result}', error '${error}'")
    endif()
    set(${option}_output "${output}")
endforeach()
if(NOT --help_output MATCHES "^Usage: cadrimo \\[options\\] \\[DIR\\]\n")
    message(FATAL_ERROR "--help: no usage line for cadrimo [options] [DIR]:\n${--help_output}")
endif()
if(NOT --version_output MATCHES "^cadrimo [0-9]+\n$")
    message(FATAL_ERROR "--version: expected 'cadrimo <version>', got '${--version_output}'")
endif()
