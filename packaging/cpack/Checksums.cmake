# Run by CPack after it made a package (CPACK_POST_BUILD_SCRIPTS): writes SHA256SUMS
# beside the packages, in the format `sha256sum -c SHA256SUMS` checks, listing those of
# this build folder (CPACK_OCTETS_CHECKSUMMED, shell patterns), in order of name. Each
# package made rewrites it, so the last one made lists them all. The package just made
# is still in CPack's own folder, copied beside the others after this script.

set(folder ${CPACK_PACKAGE_DIRECTORY})
set(names)
foreach(pattern IN LISTS CPACK_OCTETS_CHECKSUMMED)
    file(GLOB matching RELATIVE ${folder} ${folder}/${pattern})
    foreach(name IN LISTS matching)
        set(path_of_${name} ${folder}/${name})
    endforeach()
    list(APPEND names ${matching})
endforeach()
foreach(made IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(name ${made} NAME)
    set(path_of_${name} ${made})
    list(APPEND names ${name})
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
set(sums "")
foreach(name IN LISTS names)
    file(SHA256 ${path_of_${name}} sum)
    string(APPEND sums "${sum}  ${name}\n")
endforeach()
file(WRITE ${folder}/SHA256SUMS "${sums}")
