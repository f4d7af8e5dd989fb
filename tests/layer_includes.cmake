cmake_minimum_required(VERSION 3.25)
# Fails when a file includes a header of a layer above its own, or a platform's folder from
# outside output/ other than that platform's tests and benchmarks. Each folder may include its own headers and
# those of the folders listed for it; run with -DSOURCE_DIR=<the source tree>.
set(layers
    "calc:calc"
    "output:calc,output"
    "output/posix:calc,output,output/posix"
    "output/linux:calc,output,output/posix,output/linux"
    "output/win32:calc,output,output/win32"
    "calc/run:calc,output,calc/run"
    "ui/table:calc,ui/table"
    "cli:calc,output,calc/run,cli"
    "ui:calc,output,calc/run,ui/table,ui"
    "ui/win32:calc,output,calc/run,ui/table,ui/win32"
    "web:calc,output,calc/run,ui/table,web"
    "tools:calc,output,ui/table,tools"
    "reference:calc,output,calc/run,reference")

# Each platform's folder and the tests that may look at its internals.
set(platforms
    "output/posix:tests,tests/support,bench"
    "output/linux:tests,tests/support,bench"
    "output/win32:tests/windows")
set(outside calc calc/run cli ui ui/table ui/win32 web tools reference fuzz bench
    tests tests/support tests/ui tests/search tests/windows)

function(sources_of folder result)
    file(GLOB sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    set(${result} "${sources}" PARENT_SCOPE)
endfunction()

set(faults "")
foreach(layer IN LISTS layers)
    string(REPLACE ":" ";" parts "${layer}")
    list(GET parts 0 folder)
    list(GET parts 1 allowed)
    string(REPLACE "," ";" allowed "${allowed}")
    sources_of("${folder}" sources)
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" includes REGEX "^#include \"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^#include \"(.*)/[^/]*\".*" "\\1" included "${line}")
            if(NOT included IN_LIST allowed)
                file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
                string(APPEND faults "\n  ${name}: ${line} (${folder} may include ${allowed})")
            endif()
        endforeach()
    endforeach()
endforeach()

set(platform_faults "")
foreach(folder IN LISTS outside)
    sources_of("${folder}" sources)
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" includes REGEX "^#include \"output/[^/\"]+/")
        foreach(line IN LISTS includes)
            foreach(platform IN LISTS platforms)
                string(REPLACE ":" ";" parts "${platform}")
                list(GET parts 0 side)
                list(GET parts 1 readers_text)
                string(REPLACE "," ";" readers "${readers_text}")
                if(line MATCHES "^#include \"${side}/" AND NOT folder IN_LIST readers)
                    file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
                    string(APPEND platform_faults
                        "\n  ${name}: ${line} (${side} is for output/ and ${readers_text} only)")
                endif()
            endforeach()
        endforeach()
    endforeach()
endforeach()

if(faults OR platform_faults)
    set(report "")
    if(faults)
        string(APPEND report "includes of a higher layer:${faults}\n")
    endif()
    if(platform_faults)
        string(APPEND report
            "includes of a platform's folder from outside output/:${platform_faults}\n")
    endif()
    message(FATAL_ERROR "${report}")
endif()
