cmake_minimum_required(VERSION 3.25)
# layer_includes on a small tree: the includes of a platform's folder that its own side makes
# pass, each planted one fails the check and is named for it. Run with
# -DCHECK=<layer_includes.cmake> -DWORK_DIR=<a folder for the tree, emptied first>.
set(allowed
    "output/linux/file_rights.cpp:output/posix/file_rights.h"
    "output/win32/leftovers.cpp:output/win32/folder_path.h"
    "tests/file_access_test.cpp:output/linux/file_access.h"
    "tests/support/file_faults.cpp:output/posix/file_rights.h"
    "tests/windows/win32_writer_test.cpp:output/win32/folder_path.h"
    "cli/json_report.cpp:output/include_files.h")
set(planted
    "fuzz/run_checks.cpp:output/linux/file_access.h"
    "tests/windows/compare_test.cpp:output/linux/lock_holder.h"
    "tests/support/held_folder.cpp:output/win32/folder_path.h")

file(REMOVE_RECURSE "${WORK_DIR}")
foreach(entry IN LISTS allowed planted)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 file)
    list(GET parts 1 header)
    file(APPEND "${WORK_DIR}/${file}" "#include \"${header}\"\n")
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK_DIR} -P ${CHECK}
    RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(result EQUAL 0)
    message(FATAL_ERROR "layer_includes passed a tree with planted includes")
endif()
if(NOT report MATCHES "includes of a platform's folder from outside output/:")
    message(FATAL_ERROR "layer_includes failed for another reason:\n${report}")
endif()
foreach(entry IN LISTS planted)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 file)
    list(GET parts 1 header)
    if(NOT report MATCHES "${file}: #include \"${header}\"")
        message(FATAL_ERROR "layer_includes did not name ${file}'s include:\n${report}")
    endif()
endforeach()
foreach(entry IN LISTS allowed)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 file)
    if(report MATCHES "${file}:")
        message(FATAL_ERROR "layer_includes refused ${file}, which may include it:\n${report}")
    endif()
endforeach()
