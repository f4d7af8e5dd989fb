# The Debian packages, built by CPack from the install rules: cpack -G DEB in the build folder
# (scripts/package configures, builds and packs). One build gives two: cadrimo-calc (the
# install component calc: the command line, its manual page, completion, schema and the firmware
# examples, nothing of Qt) and cadrimo (the component window), which depends on it.
#
# The packages' version is the program's (PROJECT_VERSION, read from calc/version.h, which the
# program shows), then "+git", the count of commits and the commit's short id, so that every
# rebuilt commit upgrades the one before; then a package revision. The revision, and the
# maintainer, come from the top entry of the Debian changelog, the one place Debian keeps them.
set(CADRIMO_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/changelog)
file(STRINGS ${CADRIMO_CHANGELOG} changelog_header LIMIT_COUNT 1 REGEX "^cadrimo \\(")
if(NOT changelog_header MATCHES "^cadrimo \\(([0-9]+)\\+git-([0-9]+)\\) ")
    message(FATAL_ERROR "${CADRIMO_CHANGELOG}: the first entry must read cadrimo (VERSION+git-REVISION)")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${CADRIMO_CHANGELOG}: the first entry is for ${CMAKE_MATCH_1}, the "
                        "program is ${PROJECT_VERSION}")
endif()
set(CADRIMO_PACKAGE_REVISION ${CMAKE_MATCH_2})
file(STRINGS ${CADRIMO_CHANGELOG} changelog_trailer LIMIT_COUNT 1 REGEX "^ -- ")
if(NOT changelog_trailer MATCHES "^ -- ([^<]+ <[^>]+>)  ")
    message(FATAL_ERROR "${CADRIMO_CHANGELOG}: the first entry has no ' -- NAME <MAIL>  DATE' line")
endif()
set(CADRIMO_PACKAGE_MAINTAINER "${CMAKE_MATCH_1}")

# The build's place in the history, read when the build is configured (scripts/package
# configures every time). A tree without git gives +git0: its packages cannot be told apart, and
# apt install --reinstall takes one over another.
find_package(Git QUIET)
set(CADRIMO_BUILD_ID 0)
if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE commits
        OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE commits_status ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=7 HEAD
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE commit
        OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE commit_status ERROR_QUIET)
    if(commits_status EQUAL 0 AND commit_status EQUAL 0)
        set(CADRIMO_BUILD_ID ${commits}.${commit})
    endif()
endif()
set(CADRIMO_PACKAGE_VERSION ${PROJECT_VERSION}+git${CADRIMO_BUILD_ID})
# The first version of the two packages: the one package cadrimo before it held
# /usr/bin/cadrimo-calc and what now comes with it.
set(CADRIMO_SPLIT_VERSION ${PROJECT_VERSION}+git)

# Debian wants the changelog and copyright in each package's doc folder, the changelog gzipped
# without a name or time stamp.
find_program(GZIP gzip REQUIRED)
set(changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
add_custom_command(OUTPUT ${changelog_gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND ${GZIP} -9nc ${CADRIMO_CHANGELOG} > ${changelog_gz}
    DEPENDS ${CADRIMO_CHANGELOG}
    VERBATIM)
add_custom_target(cadrimo_changelog ALL DEPENDS ${changelog_gz})
# Each package's copyright and changelog, and the lintian warnings that stay, each with its
# reason in the overrides file.
function(cadrimo_package_docs package component)
    set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${package})
    install(FILES ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/copyright ${changelog_gz}
        DESTINATION ${doc_dir} COMPONENT ${component})
    set(overrides ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${package}.lintian-overrides)
    if(EXISTS ${overrides})
        install(FILES ${overrides} DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
            RENAME ${package} COMPONENT ${component})
    endif()
endfunction()
cadrimo_package_docs(cadrimo-calc calc)
cadrimo_package_docs(cadrimo window)
# The firmware examples, to copy into a project: each with its Makefile, inputs, source and the
# .gitattributes that keeps the include files' CR LF and the .gitignore of what make builds.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/example/
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/cadrimo-calc/examples COMPONENT calc)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL calc window)
set(CPACK_PACKAGE_NAME cadrimo)
set(CPACK_PACKAGE_VERSION ${CADRIMO_PACKAGE_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CADRIMO_PACKAGE_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_CONTACT "${CADRIMO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CADRIMO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack indents each line of a description and writes an empty one as " .".
set(cadrimo_about
    "Cadrimo is for people who build and calibrate LED and LCD frequency counters
on PIC microcontrollers. The firmware counts the input during a gate time
that a nest of counted loops measures out; the loop constants depend on the
crystal, the IF offset, the prescaler and the calibration readings.")
set(CPACK_DEBIAN_CALC_PACKAGE_NAME cadrimo-calc)
set(CPACK_DEBIAN_CALC_DESCRIPTION
    "timing-loop constants for frequency-display firmware, command line
${cadrimo_about}

cadrimo-calc finds the loop constants from the crystal frequency, the IF,
the calibration readings and the predivider ratio, and writes the assembler
include files for the firmware build: in build scripts, in CI and on machines
without a display. This package has its manual page, bash completion, the
JSON schema of its reports and two firmware examples built with make.")
set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME cadrimo)
set(CPACK_DEBIAN_WINDOW_DESCRIPTION
    "timing-loop constants for LED and LCD frequency-display firmware
${cadrimo_about}

Pick the project in a small window, enter the crystal frequency, the IF, the
calibration readings of one or two bands and the predivider ratio: Cadrimo
finds the loop constants and writes the assembler include files for the
firmware build. The command cadrimo-calc, which this package depends on, runs
the same calculation in build scripts.")
# Libraries as dpkg-shlibdeps finds them for each package. The window also loads, without
# linking them, the Qt platform plugins it starts with and the font it is laid out for; it
# comes with the command line of the same build.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-liberation, cadrimo-calc (= ${CADRIMO_PACKAGE_VERSION}-${CADRIMO_PACKAGE_REVISION})")
# cadrimo before the split held /usr/bin/cadrimo-calc and the files with it.
set(CPACK_DEBIAN_CALC_PACKAGE_BREAKS "cadrimo (<< ${CADRIMO_SPLIT_VERSION})")
set(CPACK_DEBIAN_CALC_PACKAGE_REPLACES "cadrimo (<< ${CADRIMO_SPLIT_VERSION})")
# The assembler that takes the include files; Qt's own texts in the desktop's language.
set(CPACK_DEBIAN_CALC_PACKAGE_RECOMMENDS gputils)
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)

if(CADRIMO_BUILD_TESTS)
    # Builds the package in a folder of its own, so that it does not fight this build.
    add_test(NAME package
        COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/check_package.sh ${PROJECT_SOURCE_DIR}
                ${CMAKE_BINARY_DIR}/package-test
                ${CADRIMO_PACKAGE_VERSION}-${CADRIMO_PACKAGE_REVISION} ${PROJECT_VERSION})
    set_tests_properties(package PROPERTIES LABELS package SKIP_RETURN_CODE 77 TIMEOUT 1800)
endif()
