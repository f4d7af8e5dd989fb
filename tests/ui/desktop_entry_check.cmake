# The desktop entry: valid for desktop-file-validate, started with the folder dropped on it or
# chosen with "Open With" (%f), asking for one at the first Calculate without it, and no claim on
# folders (MimeType=inode/directory would make Cadrimo the default program for every folder on
# some desktops).
# Usage: cmake -DENTRY=<cadrimo.desktop> -DVALIDATE=<desktop-file-validate> -P desktop_entry_check.cmake

execute_process(COMMAND ${VALIDATE} ${ENTRY} RESULT_VARIABLE result OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate ${ENTRY}:\n${output}")
endif()
file(STRINGS ${ENTRY} exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=cadrimo --ask-folder %f")
    message(FATAL_ERROR "expected Exec=cadrimo --ask-folder %f, found '${exec}'")
endif()
file(STRINGS ${ENTRY} mime REGEX "^MimeType=")
if(mime)
    message(FATAL_ERROR "the entry must not declare '${mime}'")
endif()
