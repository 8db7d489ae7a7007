# CPack's project configuration (CPACK_PROJECT_CONFIG_FILE), read when cpack starts each
# package: sets SOURCE_DATE_EPOCH, which CPack's archives and the scripts after it take
# every time stamp from, and which makensis inherits. The caller's own value wins; else
# the time of the source's last commit; else, in a source without its git history (an
# unpacked archive), the date of the changelog's newest entry. The zip's entries also
# carry their time in the DOS format, which is local time: it is taken in UTC.

set(ENV{TZ} UTC)

if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch)
    find_program(OCTETS_GIT git)
    if(OCTETS_GIT)
        # The source must be the top of its own repository, not a folder that happens
        # to stand inside another one.
        execute_process(COMMAND ${OCTETS_GIT} -C ${CPACK_OCTETS_SOURCE_DIR} rev-parse --show-toplevel
                        OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE status ERROR_QUIET)
        if(status EQUAL 0)
            file(REAL_PATH ${top} top)
            file(REAL_PATH ${CPACK_OCTETS_SOURCE_DIR} source)
        endif()
        if(status EQUAL 0 AND top STREQUAL source)
            execute_process(COMMAND ${OCTETS_GIT} -C ${CPACK_OCTETS_SOURCE_DIR} log -1 --format=%ct
                            OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                            COMMAND_ERROR_IS_FATAL ANY)
        endif()
    endif()
    if(NOT epoch)
        # The trailer line of the newest entry: " -- Name <address>  Tue, 15 Dec 2026 12:00:00 +0000".
        file(STRINGS ${CPACK_OCTETS_SOURCE_DIR}/packaging/debian/changelog trailer
             REGEX "^ -- .*>  " LIMIT_COUNT 1)
        string(REGEX REPLACE "^ -- .*>  " "" date "${trailer}")
        execute_process(COMMAND date -u -d "${date}" +%s
                        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
