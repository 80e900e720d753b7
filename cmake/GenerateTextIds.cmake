# Writes the header that names the program's texts, from resources/strings/names.tsv.
#
#   cmake -DNAMES=<names.tsv> -DOUTPUT=<TextId.h> -P GenerateTextIds.cmake
#
# Each line of the names file is "number TAB Name", sorted by number. The numbers are those of
# the string tables and never change; the names are what code writes. A malformed line, a name
# or number given twice, or numbers out of order stop the build here rather than in a compiler
# message about the generated header.

cmake_minimum_required(VERSION 3.25)

if(NOT NAMES OR NOT OUTPUT)
    message(FATAL_ERROR "GenerateTextIds.cmake needs -DNAMES=<file> and -DOUTPUT=<file>")
endif()

file(STRINGS "${NAMES}" lines ENCODING UTF-8)

set(enumerators "")
set(seen_names "")
set(previous -1)
set(line_no 0)
foreach(line IN LISTS lines)
    math(EXPR line_no "${line_no} + 1")
    if(line STREQUAL "")
        continue()
    endif()
    if(NOT line MATCHES "^([0-9]+)\t([A-Z][A-Za-z0-9]*)$")
        message(FATAL_ERROR "${NAMES}:${line_no}: not \"number<TAB>Name\": ${line}")
    endif()
    set(number "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    if(NOT number GREATER previous)
        message(FATAL_ERROR "${NAMES}:${line_no}: ${number} is not above the number before it")
    endif()
    if(name IN_LIST seen_names)
        message(FATAL_ERROR "${NAMES}:${line_no}: the name ${name} is given twice")
    endif()
    list(APPEND seen_names "${name}")
    set(previous "${number}")
    string(APPEND enumerators "    ${name} = ${number},\n")
endforeach()

file(CONFIGURE OUTPUT "${OUTPUT}" @ONLY CONTENT [=[
// Generated from resources/strings/names.tsv by cmake/GenerateTextIds.cmake; edit the names file.
#pragma once

// The texts of the string tables that code refers to by name; the value is the text's number.
enum class TextId : int {
@enumerators@};
]=])
