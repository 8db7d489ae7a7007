# Run by CPack between installing into the staged tree and making the package from it
# (CPACK_PRE_BUILD_SCRIPTS): every file and folder there gets the mode it would have
# under a umask of 022, whatever the builder's. CPack makes the staged tree's first
# folders (usr/) itself, with the umask.

execute_process(COMMAND chmod -R u+rwX,go+rX,go-w ${CPACK_TEMPORARY_DIRECTORY}
                COMMAND_ERROR_IS_FATAL ANY)
