# octets_add_isolated_test(NAME name TIMEOUT seconds COMMAND command...
#                          [ENVIRONMENT var=value...] [PROPERTIES property value...])
# Adds a test that starts real programs (an X server, a window manager, the program,
# Wine) or may reach for a desktop's services: it runs through
# tests/support/run_isolated.py, under a session bus of its own, with its own HOME and
# XDG folders and nothing of the caller's desktop; ENVIRONMENT is its own settings on
# top of that. Whatever it leaves running is stopped when it ends. What it keeps on
# failure (screenshots, window lists) goes to test-output/<name> in the build folder.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(octets_add_isolated_test)
    cmake_parse_arguments(PARSE_ARGV 0 test "" "NAME;TIMEOUT" "COMMAND;ENVIRONMENT;PROPERTIES")
    set(settings)
    foreach(setting IN LISTS test_ENVIRONMENT)
        list(APPEND settings --env "${setting}")
    endforeach()
    # The runner's own limit comes first, so that it cleans up and says what was left
    # before CTest steps in.
    math(EXPR runner_timeout "${test_TIMEOUT} - 15")
    add_test(NAME ${test_NAME}
             COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/support/run_isolated.py
                     --timeout ${runner_timeout}
                     --output ${PROJECT_BINARY_DIR}/test-output/${test_NAME}
                     ${settings}
                     -- ${test_COMMAND})
    set_tests_properties(${test_NAME} PROPERTIES TIMEOUT ${test_TIMEOUT} ${test_PROPERTIES})
endfunction()
