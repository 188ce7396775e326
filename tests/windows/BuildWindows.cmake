# Configures and builds one MinGW preset of the source tree; run by the test that the Windows
# tests depend on. Configured each time, so that a build folder made before a target of the
# preset existed (the list's effect_plugins) takes it; cheap when the build is up to date.
#   cmake -DSOURCE=<root> -DPRESET=mingw-x64 -P BuildWindows.cmake
# Continuous integration builds them with warnings as errors, as its native builds.
set(werror "")
if("$ENV{CI}" STREQUAL "true")
    set(werror -DQMT_WERROR=ON)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --preset ${PRESET} ${werror} WORKING_DIRECTORY ${SOURCE}
                RESULT_VARIABLE configured)
if(NOT configured EQUAL 0)
    message(FATAL_ERROR "configuring ${PRESET} failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build --preset ${PRESET} -j 2
                WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE built)
if(NOT built EQUAL 0)
    message(FATAL_ERROR "building ${PRESET} failed")
endif()
