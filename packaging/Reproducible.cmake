# What makes the packages of one source the same, byte for byte, whenever, wherever and
# by whomever they are made (the programs inside: cmake/ReproducibleBuild.cmake), and
# the SHA256SUMS written beside them. Included by each platform's packaging before
# CPack, after CPACK_GENERATOR; `checksummed` names the files SHA256SUMS lists, as
# shell patterns in the packages' folder.
#   - Every time stamp is SOURCE_DATE_EPOCH: the caller's, else the last commit's time,
#     else the date of the changelog's newest entry (cpack/SourceDateEpoch.cmake).
#     CPack gives it to every member of the .deb and the zip; the installer keeps no
#     file's time (NSISTemplate.cmake).
#   - Every file and folder of the staged tree gets a mode that no umask changes
#     (cpack/StagedTree.cmake), and so does every member of the .deb's outer archive
#     (cpack/DebianArchive.cmake).
#   - Archives hold root's files (CPack's DEB does) in CPack's own fixed order.

# CPack copies every CPACK_ variable into its configuration, where the scripts read them.
set(CPACK_OCTETS_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_OCTETS_CHECKSUMMED ${checksummed})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack/SourceDateEpoch.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack/StagedTree.cmake)
set(CPACK_POST_BUILD_SCRIPTS
    ${CMAKE_CURRENT_LIST_DIR}/cpack/DebianArchive.cmake
    ${CMAKE_CURRENT_LIST_DIR}/cpack/Checksums.cmake)
