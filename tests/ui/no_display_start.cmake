# Starts the application without a display, once with none named and once with one that cannot
# be opened: each must end with failure and the one plain sentence, not with Qt's abort.
# Usage: cmake -DAPP=<path of cadrimo> -P no_display_start.cmake

function(expect_plain_refusal description expected)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env --unset=QT_QPA_PLATFORM --unset=WAYLAND_DISPLAY ${ARGN}
                ${APP}
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE error
        TIMEOUT 20)
    if(result EQUAL 0 OR NOT result MATCHES "^[0-9]+$")
        message(FATAL_ERROR "${description}: expected a failure exit status, got '${result}'")
    endif()
    if(NOT "${output}${error}" STREQUAL "${expected}\n")
        message(FATAL_ERROR "${description}: expected\n${expected}\ngot\n${output}${error}")
    endif()
endfunction()

expect_plain_refusal("no display named"
    "cadrimo: no display is available (DISPLAY/WAYLAND_DISPLAY not set); use cadrimo-calc for the command line."
    --unset=DISPLAY)

# An X display number nobody serves.
foreach(number RANGE 150 199)
    if(NOT EXISTS /tmp/.X11-unix/X${number} AND NOT EXISTS /tmp/.X${number}-lock)
        set(free_display ":${number}")
        break()
    endif()
endforeach()
expect_plain_refusal("display that cannot be opened"
    "cadrimo: the display could not be opened (DISPLAY=${free_display}); use cadrimo-calc for the command line."
    DISPLAY=${free_display})
