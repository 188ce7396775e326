# Makes the two installers the installer test runs from the two MinGW builds: this version's,
# as released, and an older version's (zlib, quicker to make) whose manual holds a page this
# version's does not, so that the test sees an upgrade remove what only the old one installed.
#   cmake -DSOURCE=<root> -DBUILD=<native build> -DVERSION=<version> -DOUTPUT=<folder>
#         -DPLUGINS=<the shipped effects> -P WindowsInstallerBuild.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${OUTPUT})
file(MAKE_DIRECTORY ${OUTPUT})

# The build's manual and factory sounds, or stand-ins in their layout where the build made
# none (outside CI the manual is left out when pandoc is missing): a page with a picture in a
# folder below it, and a bank and a program per plug-in.
set(manual ${BUILD}/manual/html)
if(NOT EXISTS ${manual}/index.html)
    set(manual ${OUTPUT}/manual)
    file(WRITE ${manual}/index.html
         "<!DOCTYPE html><title>Manual</title><img src=\"pictures/a.png\">\n")
    file(WRITE ${manual}/pictures/a.png "a picture\n")
endif()
set(sounds ${BUILD}/sounds/vst2)
if(NOT IS_DIRECTORY ${sounds})
    set(sounds ${OUTPUT}/sounds)
    foreach(plugin IN LISTS PLUGINS)
        file(WRITE ${sounds}/${plugin}/${plugin}.fxb "a bank\n")
        file(WRITE "${sounds}/${plugin}/Slow sweep.fxp" "a program\n")
    endforeach()
endif()
file(COPY ${manual}/ DESTINATION ${OUTPUT}/old-manual)
file(WRITE ${OUTPUT}/old-manual/retired.html
     "<!DOCTYPE html><title>Gone in the next version</title>\n")

function(make_installer version manual compressor)
    execute_process(COMMAND ${CMAKE_COMMAND} -DVERSION=${version}
                            -DX64=${SOURCE}/build/mingw-x64 -DX86=${SOURCE}/build/mingw-x86
                            -DOUTPUT=${OUTPUT} -DWORK=${OUTPUT}/stage-${version}
                            "-DEFFECTS=${PLUGINS}"
                            -DMANUAL=${manual} -DSOUNDS=${sounds} -DCOMPRESSOR=${compressor}
                            -P ${SOURCE}/cmake/WindowsInstaller.cmake
                    RESULT_VARIABLE made)
    if(NOT made EQUAL 0)
        message(FATAL_ERROR "the installer of version ${version} could not be made")
    endif()
endfunction()
make_installer(0.0.1 ${OUTPUT}/old-manual zlib)
make_installer(${VERSION} ${manual} lzma)
