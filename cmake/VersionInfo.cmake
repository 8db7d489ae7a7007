# Who makes Octets, as Windows shows it: the version resource's company and copyright
# holder, and the installer's publisher in the uninstall entry (packaging/windows).
set(OCTETS_VENDOR "The Octets developers")

# octets_add_version_info(<target> <description> <file name>): gives a Windows program
# the version resource that Explorer's Properties, Details show: its description, the
# product, the version of the project() line, the copyright and its original file name.
function(octets_add_version_info target description file_name)
    set(OCTETS_FILE_DESCRIPTION ${description})
    set(OCTETS_ORIGINAL_FILE_NAME ${file_name})
    set(resource ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionInfo.rc.in ${resource} @ONLY)
    target_sources(${target} PRIVATE ${resource})
endfunction()
