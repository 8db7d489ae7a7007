# What Debian asks of every package's documentation: the manual pages, written in scdoc
# and turned into roff here, and in usr/share/doc/octets the machine-readable copyright
# and the changelog. Pages and changelog are compressed as Debian's policy has them,
# without a time stamp, so that two builds give the same bytes.
find_program(OCTETS_SCDOC scdoc REQUIRED)
find_program(OCTETS_GZIP gzip REQUIRED)

# The pages carry the release date, not the day of the build.
execute_process(COMMAND date -u -d ${OCTETS_RELEASE_DATE} +%s
                OUTPUT_VARIABLE release_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)

set(manual_pages)
foreach(page octets octets-convert)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${page}.1.scd)
    set(compressed ${CMAKE_CURRENT_BINARY_DIR}/${page}.1.gz)
    configure_file(man/${page}.1.scd ${source} @ONLY)
    add_custom_command(OUTPUT ${compressed}
        COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${release_epoch}
                sh -c "'${OCTETS_SCDOC}' < '${source}' | '${OCTETS_GZIP}' -9n > '${compressed}'"
        DEPENDS ${source}
        COMMENT "Writing the manual page ${page}(1)"
        VERBATIM)
    list(APPEND manual_pages ${compressed})
endforeach()

set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
    COMMAND sh -c "'${OCTETS_GZIP}' -9n < '${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog' > '${changelog}'"
    DEPENDS debian/changelog
    VERBATIM)

add_custom_target(octets_documentation ALL DEPENDS ${manual_pages} ${changelog})

install(FILES ${manual_pages}
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT ${component})
install(FILES debian/copyright ${changelog}
    DESTINATION ${CMAKE_INSTALL_DOCDIR}
    COMPONENT ${component})
