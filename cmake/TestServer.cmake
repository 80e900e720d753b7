# A private PostgreSQL server for the test suite (tests/support/test-server.sh): the fixture
# TestServer starts it before the first test that needs it and removes it after the last one.

# The script takes initdb from Debian's PostgreSQL 15 folder, else from the folder pg_config names.
function(lumetra4_find_initdb)
    set(folders /usr/lib/postgresql/15/bin)
    find_program(LUMETRA4_PG_CONFIG pg_config)
    if(LUMETRA4_PG_CONFIG)
        execute_process(COMMAND ${LUMETRA4_PG_CONFIG} --bindir OUTPUT_VARIABLE bindir
            OUTPUT_STRIP_TRAILING_WHITESPACE)
        list(APPEND folders ${bindir})
    endif()
    find_program(LUMETRA4_INITDB initdb PATHS ${folders} NO_DEFAULT_PATH)
    if(NOT LUMETRA4_INITDB)
        lumetra4_missing("PostgreSQL's initdb" postgresql)
    endif()
endfunction()

lumetra4_find_initdb()

set(LUMETRA4_TEST_SERVER_SCRIPT ${CMAKE_SOURCE_DIR}/tests/support/test-server.sh)
set(LUMETRA4_TEST_SERVER_DIR ${CMAKE_BINARY_DIR}/test-server)

add_test(NAME TestServerStart
         COMMAND bash ${LUMETRA4_TEST_SERVER_SCRIPT} start ${LUMETRA4_TEST_SERVER_DIR})
set_tests_properties(TestServerStart PROPERTIES FIXTURES_SETUP TestServer TIMEOUT 120)
add_test(NAME TestServerStop
         COMMAND bash ${LUMETRA4_TEST_SERVER_SCRIPT} stop ${LUMETRA4_TEST_SERVER_DIR})
set_tests_properties(TestServerStop PROPERTIES FIXTURES_CLEANUP TestServer TIMEOUT 120)

# Registers <test>.server: the test made by lumetra4_test in the calling folder, run again with
# its environment (the sanitizers' options included) and timeout against the test server.
# tests/support/TestServer.h reads the two variables.
function(lumetra4_server_variant test)
    get_test_property(${test} ENVIRONMENT environment)
    get_test_property(${test} TIMEOUT timeout)
    if(NOT environment OR NOT timeout)
        message(FATAL_ERROR "lumetra4_server_variant(${test}): no test ${test} made by "
            "lumetra4_test in this folder; call it after lumetra4_test, in the same folder.")
    endif()
    add_test(NAME ${test}.server COMMAND ${test})
    set_tests_properties(${test}.server PROPERTIES
        ENVIRONMENT "${environment}"
        TIMEOUT ${timeout}
        FIXTURES_REQUIRED TestServer)
    set_property(TEST ${test}.server APPEND PROPERTY ENVIRONMENT
        "LUMETRA4_TEST_SERVER_URL_FILE=${LUMETRA4_TEST_SERVER_DIR}/url"
        "LUMETRA4_TEST_ENGINE=server")
endfunction()
