# What makes two builds of the same source give the same programs, byte for byte,
# wherever the source and the build folder stand: the compiler writes the two folders
# under fixed names (in debug information, __FILE__, assertions), and the linker of
# Windows programs writes no time stamp into the PE header. The build id of Linux
# programs is a hash of their content, the same when the content is.
# The packages' own time stamps and modes are set when they are made
# (packaging/Reproducible.cmake).

# GCC tries the last map given first: the build folder, which may stand inside the
# source, comes after it.
add_compile_options(
    "$<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=/octets>"
    "$<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}=/octets-build>")

if(WIN32)
    add_link_options(-Wl,--no-insert-timestamp)
endif()
