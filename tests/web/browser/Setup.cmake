# The browser tests' setup: playwright-core installed from the lockfile (npm ci) into the
# build folder, and the sites built there by scripts/web from the modules already made: the
# public one (site/) and the tests' (test-site/, with the examples).
#   cmake -DSOURCE=<root> -DOUT=<folder> -DNPM=<npm> -DMODULES=<folder> -DDEMOPHRASE=<tool>
#         -P Setup.cmake
file(MAKE_DIRECTORY ${OUT}/npm)
foreach(name package.json package-lock.json)
    configure_file(${SOURCE}/tests/web/browser/${name} ${OUT}/npm/${name} COPYONLY)
endforeach()
execute_process(COMMAND ${NPM} ci --no-audit --no-fund --loglevel=error
                WORKING_DIRECTORY ${OUT}/npm RESULT_VARIABLE installed)
if(NOT installed EQUAL 0)
    message(FATAL_ERROR "npm ci of playwright-core failed")
endif()
foreach(site site test-site)
    set(options "")
    if(site STREQUAL "test-site")
        set(options --with-examples)
    endif()
    execute_process(COMMAND bash ${SOURCE}/scripts/web --build-only ${options} --modules ${MODULES}
                            --demophrase ${DEMOPHRASE} --out ${OUT}/${site}
                    RESULT_VARIABLE built)
    if(NOT built EQUAL 0)
        message(FATAL_ERROR "scripts/web could not build ${OUT}/${site}")
    endif()
endforeach()
