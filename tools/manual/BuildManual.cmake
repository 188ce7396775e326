# Makes the manual's HTML: each page of SOURCE and each shipped effect's page (manual.md in its
# folder, made <lower>.html) through pandoc into OUT (the tables of TABLES put where a page names
# them, links between pages pointed at their HTML), the pictures beside them: SOURCE's images/,
# each effect folder's images/ and the editors' pictures the build drew into EDITORS
# (<lower>.png). The examples' pages go the same way into EXAMPLES_OUT, their links to the other
# pages pointing into OUT; the navigation lists the shipped effects only.
#   cmake -DPANDOC=... -DSOURCE=docs/manual -DTABLES=... -DEDITORS=... -DOUT=...
#         -DEXAMPLES_OUT=... -DSHIPPED=Name|lower|folder;... -DEXAMPLES=Name|lower|folder;...
#         -DVERSION=... -P BuildManual.cmake
# An effect without its manual.md is left out here; the manual's test names the file to write.
foreach(variable PANDOC SOURCE TABLES EDITORS OUT EXAMPLES_OUT SHIPPED EXAMPLES VERSION)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "BuildManual.cmake needs -D${variable}=")
    endif()
endforeach()
set(here ${CMAKE_CURRENT_LIST_DIR})
set(ENV{QMT_MANUAL_TABLES} ${TABLES})

# The navigation: every page but the effects' is in OUT, so PAGES is how a page reaches OUT.
function(write_nav file pages effect_links)
    file(READ ${here}/nav.html template)
    string(REPLACE "%PAGES%" "${pages}" template "${template}")
    string(REPLACE "%EFFECTS%" "${effect_links}" template "${template}")
    file(WRITE ${file} "${template}")
endfunction()

# Copies an effect's pictures and its editor's into FOLDER/images.
function(copy_effect_pictures folder effect_folder lower)
    file(GLOB effect_pictures ${effect_folder}/images/*)
    file(COPY ${effect_pictures} ${EDITORS}/${lower}.png DESTINATION ${folder}/images)
endfunction()

# One page through pandoc. PAGES is set in the environment for pages outside OUT.
function(make_page page output nav)
    execute_process(
        COMMAND ${PANDOC} --from markdown --to html5 --standalone --shift-heading-level-by=-1
                --toc --toc-depth=2 --lua-filter ${here}/manual.lua --css manual.css
                --include-before-body ${nav} --metadata lang=en
                --metadata "date=Version ${VERSION}"
                --output ${output} ${page}
        RESULT_VARIABLE result
        ERROR_VARIABLE errors)
    if(NOT result EQUAL 0 OR NOT errors STREQUAL "")
        message(FATAL_ERROR "pandoc on ${page}: ${errors}")
    endif()
endfunction()

# Name|lower|folder of every effect that has its page.
function(effects_with_pages out)
    set(found "")
    foreach(entry IN LISTS ARGN)
        string(REPLACE "|" ";" fields "${entry}")
        list(GET fields 2 folder)
        if(EXISTS ${folder}/manual.md)
            list(APPEND found "${entry}")
        endif()
    endforeach()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()
effects_with_pages(shipped ${SHIPPED})
effects_with_pages(examples ${EXAMPLES})

file(REMOVE_RECURSE ${OUT} ${EXAMPLES_OUT} ${OUT}/../nav)
file(MAKE_DIRECTORY ${OUT}/images ${OUT}/../nav)
file(GLOB pictures ${SOURCE}/images/*)
if(pictures)
    file(COPY ${pictures} DESTINATION ${OUT}/images)
endif()
file(COPY ${here}/manual.css DESTINATION ${OUT})

set(links "")
foreach(entry IN LISTS shipped)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 name)
    list(GET fields 1 lower)
    string(APPEND links "<a href=\"%PAGES%${lower}.html\">${name}</a>\n")
endforeach()
set(nav ${OUT}/../nav/nav.html)
string(REPLACE "%PAGES%" "" shipped_links "${links}")
write_nav(${nav} "" "${shipped_links}")

set(ENV{QMT_MANUAL_PAGES} "")
file(GLOB pages ${SOURCE}/*.md)
foreach(page IN LISTS pages)
    get_filename_component(name ${page} NAME_WE)
    make_page(${page} ${OUT}/${name}.html ${nav})
endforeach()
foreach(entry IN LISTS shipped)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 1 lower)
    list(GET fields 2 folder)
    copy_effect_pictures(${OUT} ${folder} ${lower})
    set(ENV{QMT_MANUAL_PAGE} ${lower})
    make_page(${folder}/manual.md ${OUT}/${lower}.html ${nav})
endforeach()

if(examples)
    file(RELATIVE_PATH to_out ${EXAMPLES_OUT} ${OUT})
    file(MAKE_DIRECTORY ${EXAMPLES_OUT}/images)
    file(COPY ${here}/manual.css DESTINATION ${EXAMPLES_OUT})
    string(REPLACE "%PAGES%" "${to_out}/" example_links "${links}")
    foreach(entry IN LISTS examples)
        string(REPLACE "|" ";" fields "${entry}")
        list(GET fields 0 name)
        list(GET fields 1 lower)
        string(APPEND example_links "<a href=\"${lower}.html\">${name}</a>\n")
    endforeach()
    set(example_nav ${OUT}/../nav/examples.html)
    write_nav(${example_nav} "${to_out}/" "${example_links}")
    set(ENV{QMT_MANUAL_PAGES} "${to_out}/")
    set(local "")
    foreach(entry IN LISTS examples)
        string(REPLACE "|" ";" fields "${entry}")
        list(GET fields 1 lower)
        string(APPEND local " ${lower}")
    endforeach()
    set(ENV{QMT_MANUAL_HERE} "${local}")
    foreach(entry IN LISTS examples)
        string(REPLACE "|" ";" fields "${entry}")
        list(GET fields 1 lower)
        list(GET fields 2 folder)
        copy_effect_pictures(${EXAMPLES_OUT} ${folder} ${lower})
        set(ENV{QMT_MANUAL_PAGE} ${lower})
        make_page(${folder}/manual.md ${EXAMPLES_OUT}/${lower}.html ${example_nav})
    endforeach()
endif()
