# The Debian package, built by CPack from the install rules: cpack -G DEB in the build folder
# (scripts/package configures, builds and packs).
#
# The package's version is the program's (PROJECT_VERSION, read from calc/version.h) and a
# package revision. The revision, and the maintainer, come from the top entry of the Debian
# changelog, the one place Debian keeps them: a new revision is a new entry, so the two cannot
# drift apart.
set(CADRIMO_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/changelog)
file(STRINGS ${CADRIMO_CHANGELOG} changelog_header LIMIT_COUNT 1 REGEX "^cadrimo \\(")
if(NOT changelog_header MATCHES "^cadrimo \\(([0-9]+)-([0-9]+)\\) ")
    message(FATAL_ERROR "${CADRIMO_CHANGELOG}: the first entry must read cadrimo (VERSION-REVISION)")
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

# Debian wants the changelog and copyright in the package's doc folder, the changelog gzipped
# without a name or time stamp.
find_program(GZIP gzip REQUIRED)
set(changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
add_custom_command(OUTPUT ${changelog_gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND ${GZIP} -9nc ${CADRIMO_CHANGELOG} > ${changelog_gz}
    DEPENDS ${CADRIMO_CHANGELOG}
    VERBATIM)
add_custom_target(cadrimo_changelog ALL DEPENDS ${changelog_gz})
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/cadrimo)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${changelog_gz} DESTINATION ${doc_dir})
# The firmware examples, to copy into a project: each with its Makefile, inputs, source and the
# .gitattributes that keeps the include files' CR LF.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/example/ DESTINATION ${doc_dir}/examples)
# The lintian warnings that stay, each with its reason.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME cadrimo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cadrimo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CADRIMO_PACKAGE_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_CONTACT "${CADRIMO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CADRIMO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "timing-loop constants for LED and LCD frequency-display firmware")
set(CPACK_PACKAGE_DESCRIPTION [[
Cadrimo is for people who build and calibrate LED and LCD frequency counters
on PIC microcontrollers. The firmware counts the input during a gate time
that a nest of counted loops measures out; the loop constants depend on the
crystal, the IF offset, the prescaler and the calibration readings.

Pick the project in a small window, enter the crystal frequency, the IF, the
calibration readings of one or two bands and the predivider ratio: Cadrimo
finds the loop constants and writes the assembler include files for the
firmware build. The command cadrimo-calc runs the same calculation in build
scripts and on machines without a display.]])
# Libraries as dpkg-shlibdeps finds them, plus what the program loads without linking it: the
# Qt platform plugins it starts with, and the font the window is laid out for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
# The assembler that takes the include files, and Qt's own texts in the desktop's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gputils, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)

if(CADRIMO_BUILD_TESTS)
    # Builds the package in a folder of its own, so that it does not fight this build.
    add_test(NAME package
        COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/check_package.sh ${PROJECT_SOURCE_DIR}
                ${CMAKE_BINARY_DIR}/package-test
                ${PROJECT_VERSION}-${CADRIMO_PACKAGE_REVISION})
    set_tests_properties(package PROPERTIES LABELS package SKIP_RETURN_CODE 77 TIMEOUT 1800)
endif()
