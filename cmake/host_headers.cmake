# Header-only libraries of the host (Debian's CLI11, nlohmann-json, fast_float) for a cross
# build: each one's folder is linked into one folder of the build, so that the cross compiler
# sees these headers and never the rest of the host's /usr/include.
include_guard(GLOBAL)
set(CADRIMO_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${CADRIMO_HOST_HEADERS})

# cadrimo_host_header_library(TARGET FOLDER...): an interface target TARGET with the host's
# /usr/include/FOLDER for each FOLDER.
function(cadrimo_host_header_library target)
    foreach(folder IN LISTS ARGN)
        if(NOT EXISTS /usr/include/${folder})
            message(FATAL_ERROR "/usr/include/${folder} is missing (see scripts/setup.sh)")
        endif()
        file(CREATE_LINK /usr/include/${folder} ${CADRIMO_HOST_HEADERS}/${folder} SYMBOLIC)
    endforeach()
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    target_include_directories(${target} SYSTEM INTERFACE ${CADRIMO_HOST_HEADERS})
endfunction()
