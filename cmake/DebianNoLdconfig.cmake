# Run by CPack after it made the packages (CPACK_POST_BUILD_SCRIPTS): takes out of the Debian
# package the maintainer scripts CPack writes for any shared object below /usr/lib, which do
# nothing but call ldconfig. Ours are plug-ins that hosts load by path, never libraries on the
# linker's path, so the call is unneeded (lintian warns of it). The package is taken apart and
# put together again by dpkg-deb, everything else as it was.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    get_filename_component(folder ${package} DIRECTORY)
    set(tree ${folder}/deb-tree)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND dpkg-deb -R ${package} ${tree} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "dpkg-deb could not take ${package} apart")
    endif()
    foreach(script postinst postrm)
        set(path ${tree}/DEBIAN/${script})
        if(EXISTS ${path})
            file(READ ${path} text)
            # Only a script that does nothing else goes.
            string(REGEX REPLACE "#[^\n]*\n|set -e\n|if \\[ \"\\$1\" = \"[a-z]+\" \\]; then\n|ldconfig\n|fi\n|[ \t\n]+" "" rest "${text}")
            if(rest STREQUAL "")
                file(REMOVE ${path})
            else()
                message(FATAL_ERROR "${script} of ${package} does more than call ldconfig:\n${text}")
            endif()
        endif()
    endforeach()
    execute_process(COMMAND dpkg-deb --root-owner-group -b ${tree} ${package}
                    OUTPUT_QUIET RESULT_VARIABLE failed)
    file(REMOVE_RECURSE ${tree})
    if(failed)
        message(FATAL_ERROR "dpkg-deb could not put ${package} together again")
    endif()
endforeach()
