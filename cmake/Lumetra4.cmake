# Shared build conventions of the project.

option(LUMETRA4_WERROR "Treat compiler warnings as errors" OFF)
option(LUMETRA4_SANITIZE "Build every target with AddressSanitizer and UndefinedBehaviorSanitizer"
    OFF)

# Every target of ours compiles with these; Qt's headers come in as system headers.
set(LUMETRA4_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wconversion
    -Wold-style-cast -Woverloaded-virtual)
if(LUMETRA4_WERROR)
    list(APPEND LUMETRA4_WARNINGS -Werror)
endif()

set(LUMETRA4_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
if(LUMETRA4_SANITIZE)
    # Directory-wide before any folder is added, so no target of ours misses them.
    add_compile_options(${LUMETRA4_SANITIZERS})
    add_link_options(${LUMETRA4_SANITIZERS})
endif()

# Runtime options of the sanitizers for every test and the processes it starts. Leaks stay
# fatal; only Qt's own plugin loading, which keeps its libraries until exit, is suppressed.
set(LUMETRA4_SANITIZER_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")

# A static library of subsystem logic: QtCore only, linked by the program, the CLI and the tests.
function(lumetra4_logic_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${LUMETRA4_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
endfunction()

# A QtTest executable registered with CTest; runs headless.
function(lumetra4_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE ${LUMETRA4_WARNINGS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    # Every input and expected file of the tests, found through support/Fixtures.h.
    target_compile_definitions(${name} PRIVATE
        LUMETRA4_TEST_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LINKS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
    lumetra4_sanitizer_environment(${name})
endfunction()

# Adds the sanitizers' runtime options to a test's environment; for tests not made by
# lumetra4_test.
function(lumetra4_sanitizer_environment test)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${LUMETRA4_SANITIZER_ENVIRONMENT})
endfunction()

# A fuzz test: lumetra4_test whose sources (the code under test compiled again, too) always
# build with the sanitizers, so random input finds memory faults in every build.
function(lumetra4_fuzz_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    lumetra4_test(${name} SOURCES ${ARG_SOURCES} LINKS ${ARG_LINKS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${LUMETRA4_SANITIZERS})
    target_link_options(${name} PRIVATE ${LUMETRA4_SANITIZERS})
endfunction()

