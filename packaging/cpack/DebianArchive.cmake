# Run by CPack after it made a package (CPACK_POST_BUILD_SCRIPTS): in a .deb, gives the
# three members of its outer ar archive mode 0644. CPack writes them with the modes of
# the files it made them from, which follow the builder's umask; their times are
# SOURCE_DATE_EPOCH already. An ar member's header is 60 characters: name (16), time
# (12), owner (6), group (6), mode (8, octal), size (10), then "`\n"; each member is
# padded to an even length.

if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    file(SIZE ${deb} size)
    set(offset 8)
    while(offset LESS size)
        file(READ ${deb} header OFFSET ${offset} LIMIT 60)
        string(SUBSTRING "${header}" 48 10 member_size)
        string(STRIP "${member_size}" member_size)
        math(EXPR mode_offset "${offset} + 40")
        execute_process(COMMAND printf "%-8s" 100644
                        COMMAND dd of=${deb} bs=1 seek=${mode_offset} conv=notrunc status=none
                        COMMAND_ERROR_IS_FATAL ANY)
        math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
    endwhile()
endforeach()
