cmake_minimum_required(VERSION 3.25)
# Fills a text's @...@ placeholders at build time from the tables cadrimo_tables wrote:
#   cmake -DTABLES=tables.json -DIN=text.in -DOUT=text [-DREAD=NAME=file;...] [-DNAME=value]
#         -P fill_from_tables.cmake
# READ puts each file's text, stripped, into NAME. Besides those and the -D values, IN may use:
#   CADRIMO_PROJECT_LAST   the highest project index
#   CADRIMO_MAN_PROJECTS   the short names as roff lines: "A, B, ... Y and Z."
#   CADRIMO_BASH_PROJECTS  the short names as bash words in double quotes, one a line
#   CADRIMO_FILE_NAMES     the include files' names, separated by blanks

file(READ "${TABLES}" tables)
string(JSON project_count LENGTH "${tables}" projects)
math(EXPR CADRIMO_PROJECT_LAST "${project_count} - 1")

# A name as one roff argument: quoted when it holds a blank.
function(roff_argument name out)
    string(REPLACE "\\" "\\e" name "${name}")
    string(REPLACE "-" "\\-" name "${name}")
    if(name MATCHES " ")
        set(name "\"${name}\"")
    endif()
    set(${out} "${name}" PARENT_SCOPE)
endfunction()

set(man_lines "")
set(bash_words "")
math(EXPR before_last "${CADRIMO_PROJECT_LAST} - 1")
foreach(i RANGE ${CADRIMO_PROJECT_LAST})
    string(JSON name GET "${tables}" projects ${i} shortName)
    roff_argument("${name}" argument)
    if(i EQUAL CADRIMO_PROJECT_LAST)
        list(APPEND man_lines ".BR ${argument} .")
    elseif(i EQUAL before_last)
        # .B takes the whole line as one bold text, blanks and all.
        string(REGEX REPLACE "^\"(.*)\"$" "\\1" bold "${argument}")
        list(APPEND man_lines ".B ${bold}" "and")
    else()
        list(APPEND man_lines ".BR ${argument} ,")
    endif()
    string(REGEX REPLACE "([\\\\\"$`])" "\\\\\\1" word "${name}")
    list(APPEND bash_words "\"${word}\"")
endforeach()
list(JOIN man_lines "\n" CADRIMO_MAN_PROJECTS)
list(JOIN bash_words "\n    " CADRIMO_BASH_PROJECTS)

string(JSON file_count LENGTH "${tables}" includeFiles)
math(EXPR last_file "${file_count} - 1")
set(file_names "")
foreach(i RANGE ${last_file})
    string(JSON name GET "${tables}" includeFiles ${i})
    list(APPEND file_names "${name}")
endforeach()
list(JOIN file_names " " CADRIMO_FILE_NAMES)

foreach(entry IN LISTS READ)
    string(REGEX MATCH "^([A-Z_]+)=(.*)$" matched "${entry}")
    file(READ "${CMAKE_MATCH_2}" text)
    string(STRIP "${text}" text)
    set(${CMAKE_MATCH_1} "${text}")
endforeach()

file(READ "${IN}" template)
string(CONFIGURE "${template}" text @ONLY)
file(WRITE "${OUT}" "${text}")
