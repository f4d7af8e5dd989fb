cmake_minimum_required(VERSION 3.25)
# Fails when a file includes a header of a layer above its own. Each folder may include its own
# headers and those of the folders listed for it; run with -DSOURCE_DIR=<the source tree>.
set(layers
    "calc:calc"
    "output:calc,output"
    "output/win32:calc,output,output/win32"
    "calc/run:calc,output,calc/run"
    "ui/table:calc,ui/table"
    "cli:calc,output,calc/run,cli"
    "ui:calc,output,calc/run,ui/table,ui"
    "web:calc,output,calc/run,ui/table,web"
    "tools:calc,output,ui/table,tools"
    "reference:calc,output,calc/run,reference")

set(faults "")
foreach(layer IN LISTS layers)
    string(REPLACE ":" ";" parts "${layer}")
    list(GET parts 0 folder)
    list(GET parts 1 allowed)
    string(REPLACE "," ";" allowed "${allowed}")
    file(GLOB sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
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
if(faults)
    message(FATAL_ERROR "includes of a higher layer:${faults}")
endif()
