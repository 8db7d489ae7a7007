# octets_add_byte_image(OUTPUT file LIST list.txt [FORMAT bin|c|ihex|srec] [NAME ident]
#                       [ADDRESS n])
# Adds a custom command that turns the value list LIST (relative to the current source
# folder) into OUTPUT (relative to the current build folder) with octets-convert, and
# makes it again whenever the list changes; a wrong list stops the build with the
# command's message, which names the list, the line and the column. FORMAT, NAME and
# ADDRESS are octets-convert's --format, --name and --address. A target must use OUTPUT
# (as a source, or through add_custom_target(... DEPENDS OUTPUT)) for it to be made.
#
# The command is the target Octets::octets-convert, built with the project or found by
# find_package(Octets). Where the build is for another machine, that command cannot
# run during the build: the build machine's own octets-convert runs instead,
# OCTETS_CONVERT_COMMAND, looked for on the PATH unless set.
function(octets_add_byte_image)
    cmake_parse_arguments(PARSE_ARGV 0 image "" "OUTPUT;LIST;FORMAT;NAME;ADDRESS" "")
    if(image_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "octets_add_byte_image: unknown arguments: ${image_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT image_OUTPUT OR NOT image_LIST)
        message(FATAL_ERROR "octets_add_byte_image: OUTPUT and LIST are needed")
    endif()
    cmake_path(ABSOLUTE_PATH image_LIST BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    cmake_path(ABSOLUTE_PATH image_OUTPUT BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

    set(options)
    if(DEFINED image_FORMAT)
        list(APPEND options --format=${image_FORMAT})
    endif()
    if(DEFINED image_NAME)
        list(APPEND options --name=${image_NAME})
    endif()
    if(DEFINED image_ADDRESS)
        list(APPEND options --address=${image_ADDRESS})
    endif()

    if(CMAKE_CROSSCOMPILING)
        find_program(OCTETS_CONVERT_COMMAND octets-convert NO_CMAKE_FIND_ROOT_PATH
                     DOC "The build machine's octets-convert, for cross builds")
        if(NOT OCTETS_CONVERT_COMMAND)
            message(FATAL_ERROR "octets_add_byte_image: a build for another machine needs "
                    "the build machine's octets-convert: install it, or set "
                    "OCTETS_CONVERT_COMMAND to it")
        endif()
        set(command ${OCTETS_CONVERT_COMMAND})
    else()
        set(command Octets::octets-convert)
    endif()

    cmake_path(GET image_OUTPUT PARENT_PATH folder)
    file(MAKE_DIRECTORY ${folder})
    # "--" before the names, so that none is taken for an option.
    add_custom_command(OUTPUT ${image_OUTPUT}
        COMMAND ${command} ${options} -- ${image_LIST} ${image_OUTPUT}
        DEPENDS ${image_LIST} ${command}
        COMMENT "octets-convert ${image_LIST}"
        VERBATIM)
endfunction()
