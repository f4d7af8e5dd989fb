# What Windows shows of the edition's programs: a version resource, the icon and the manifest.
#   cadrimo_windows_resources(TARGET DESCRIPTION TEXT [ICON] [MANIFEST FILE])
# The product version is the formulas' (kVersion, "20081215"); the binary version, whose fields
# are 16 bits, is 2008.12.15.<build>, the build the number of commits (0 outside a checkout), so
# that the same commit builds the same bytes.

string(REGEX REPLACE "^([0-9][0-9][0-9][0-9])([0-9][0-9])([0-9][0-9])$" "\\1;\\2;\\3"
    cadrimo_version_parts ${PROJECT_VERSION})
list(LENGTH cadrimo_version_parts cadrimo_version_count)
if(NOT cadrimo_version_count EQUAL 3)
    message(FATAL_ERROR "the version ${PROJECT_VERSION} is no date YYYYMMDD")
endif()
execute_process(COMMAND git rev-list --count HEAD
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE cadrimo_build_number
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE cadrimo_git_status)
if(NOT cadrimo_git_status EQUAL 0 OR cadrimo_build_number STREQUAL "")
    set(cadrimo_build_number 0)
endif()
# Leading zeros go: "12" and "15" as numbers.
list(TRANSFORM cadrimo_version_parts REPLACE "^0+([0-9])" "\\1")
list(APPEND cadrimo_version_parts ${cadrimo_build_number})
list(JOIN cadrimo_version_parts "," CADRIMO_BINARY_VERSION_COMMAS)
list(JOIN cadrimo_version_parts "." CADRIMO_BINARY_VERSION)

# The icon, from the one SVG: its sizes rendered and put into one .ico.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ICOTOOL icotool REQUIRED)
set(CADRIMO_ICO ${CMAKE_BINARY_DIR}/windows/cadrimo.ico)
# The largest kept as PNG inside the .ico, as Windows reads it, the others as bitmaps.
set(cadrimo_ico_pngs)
foreach(size 16 24 32 48 64 256)
    set(png ${CMAKE_BINARY_DIR}/windows/icon-${size}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/windows
        COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${png}
                ${PROJECT_SOURCE_DIR}/ui/icons/cadrimo.svg
        DEPENDS ${PROJECT_SOURCE_DIR}/ui/icons/cadrimo.svg VERBATIM)
    if(NOT size EQUAL 256)
        list(APPEND cadrimo_ico_pngs ${png})
    endif()
endforeach()
add_custom_command(OUTPUT ${CADRIMO_ICO}
    COMMAND ${ICOTOOL} --create --output=${CADRIMO_ICO} ${cadrimo_ico_pngs}
            --raw=${CMAKE_BINARY_DIR}/windows/icon-256.png
    DEPENDS ${cadrimo_ico_pngs} ${CMAKE_BINARY_DIR}/windows/icon-256.png VERBATIM)
add_custom_target(cadrimo_ico DEPENDS ${CADRIMO_ICO})

# The installer's side picture, from the same SVG (cmake/installer_bitmap.cmake); scripts/windows
# hands it to NSIS.
set(CADRIMO_INSTALLER_BITMAP ${CMAKE_BINARY_DIR}/windows/installer-side.bmp)
add_custom_command(OUTPUT ${CADRIMO_INSTALLER_BITMAP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/windows
    COMMAND ${CMAKE_COMMAND} -DRSVG_CONVERT=${RSVG_CONVERT}
            -DSVG=${PROJECT_SOURCE_DIR}/ui/icons/cadrimo.svg -DWORK=${CMAKE_BINARY_DIR}/windows
            -DOUTPUT=${CADRIMO_INSTALLER_BITMAP}
            -P ${PROJECT_SOURCE_DIR}/cmake/installer_bitmap.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/ui/icons/cadrimo.svg
            ${PROJECT_SOURCE_DIR}/cmake/installer_bitmap.cmake VERBATIM)
add_custom_target(cadrimo_installer_bitmap ALL DEPENDS ${CADRIMO_INSTALLER_BITMAP})

function(cadrimo_windows_resources target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "ICON" "DESCRIPTION;MANIFEST" "")
    set(CADRIMO_FILE_DESCRIPTION ${arg_DESCRIPTION})
    get_target_property(CADRIMO_FILE_NAME ${target} OUTPUT_NAME)
    if(NOT CADRIMO_FILE_NAME)
        set(CADRIMO_FILE_NAME ${target})
    endif()
    set(CADRIMO_EXTRA_RESOURCES "")
    if(arg_ICON)
        string(APPEND CADRIMO_EXTRA_RESOURCES "1 ICON \"${CADRIMO_ICO}\"\n")
        add_dependencies(${target} cadrimo_ico)
    endif()
    if(arg_MANIFEST)
        string(APPEND CADRIMO_EXTRA_RESOURCES "1 24 \"${arg_MANIFEST}\"\n")
    endif()
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    if(arg_ICON)
        set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${CADRIMO_ICO})
    endif()
    if(arg_MANIFEST)
        set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${arg_MANIFEST})
    endif()
endfunction()
