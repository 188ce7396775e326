# One plug-in, every face, from its name, its sources and its bitmaps:
#
#   add_plugin(NAME SUMMARY "one line" CORE_SOURCES ... [DSP_SOURCES ...] [BITMAPS ID FILE ...]
#              [EXAMPLE])
#
# enters the plug-in in the build's one list of effects (cmake/EffectList.cmake), from which the
# player, the tools, the install rules, the packages, the web page, the manual, the benchmarks
# and the tests take it, and makes, from the plug-in's folder,
# - the static core NAME_core (lower case; effect, editor, bitmaps), which tests and tools link;
# - the VST 2 library NAME (NAME.so, NAME.dll on Windows) around Entry.cpp, exporting only the
#   entry point under its two names;
# - the LV2 bundle <build>/lv2/NAME.lv2/ around Lv2Entry.cpp (cmake/Lv2Plugin.cmake; not on
#   Windows, nor without the LV2 headers);
# - the CLAP file <build>/clap/NAME.clap around ClapEntry.cpp (cmake/ClapPlugin.cmake).
#
# BITMAPS lists the editor's bitmaps at the factor 1 in pairs of resource id and BMP file; the
# same bitmap at each larger factor (1.25, 1.5, 1.75, 2, 2.5 and 3) is the file with "-125",
# "-150", "-175", "-200", "-250" or "-300" before ".bmp", under the id plus 1000, 2000, 3000,
# 4000, 5000 or 6000, and must be there.
# Windows builds compile them through a resource script the build writes from that one list;
# elsewhere they are embedded in the core, and plugins::registerNAMEBitmaps (a
# void (HINSTANCE) function the build generates) registers them with the platform layer.
# DSP_SOURCES are compiled for exact 32-bit float arithmetic. SUMMARY says in one line what the
# effect does (the web page, the manual and the packages show it). EXAMPLE marks one of the
# framework's examples: built and tested in every face like the rest, never installed, packaged
# or shown on the public page.
if(WIN32)
    enable_language(RC)
endif()
set(QMT_EMBED_BITMAPS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedBitmaps.cmake CACHE INTERNAL
    "The script that embeds a plug-in's bitmaps")
include(${CMAKE_CURRENT_LIST_DIR}/Lv2Plugin.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ClapPlugin.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/EffectList.cmake)

# The larger factors' file suffixes, in the order of their ids' thousands.
set(QMT_BITMAP_FACTORS 125 150 175 200 250 300 CACHE INTERNAL "The larger factors' suffixes")

# Every bitmap of the plug-in, as "id|absolute file" items, from BITMAPS' factor-1 pairs.
function(qmt_plugin_bitmaps out)
    set(items "")
    list(LENGTH ARGN count)
    math(EXPR odd "${count} % 2")
    if(odd)
        message(FATAL_ERROR "BITMAPS takes pairs of an id and a file: ${ARGN}")
    endif()
    set(step 0)
    foreach(suffix "" ${QMT_BITMAP_FACTORS})
        foreach(i RANGE 0 ${count} 2)
            if(i EQUAL count)
                break()
            endif()
            math(EXPR j "${i} + 1")
            list(GET ARGN ${i} id)
            list(GET ARGN ${j} file)
            get_filename_component(file ${file} ABSOLUTE)
            if(suffix)
                string(REGEX REPLACE "\\.bmp$" "-${suffix}.bmp" file ${file})
            endif()
            if(NOT EXISTS ${file})
                message(FATAL_ERROR "No bitmap ${file}")
            endif()
            math(EXPR id "${id} + 1000 * ${step}")
            list(APPEND items "${id}|${file}")
        endforeach()
        math(EXPR step "${step} + 1")
    endforeach()
    set(${out} ${items} PARENT_SCOPE)
endfunction()

function(add_plugin name)
    cmake_parse_arguments(PLUGIN "EXAMPLE" "SUMMARY" "CORE_SOURCES;DSP_SOURCES;BITMAPS" ${ARGN})
    if(PLUGIN_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "add_plugin(${name}): unknown arguments ${PLUGIN_UNPARSED_ARGUMENTS} "
                            "(a SUMMARY is one line without a semicolon)")
    endif()
    set(example "")
    if(PLUGIN_EXAMPLE)
        set(example EXAMPLE)
    endif()
    qmt_list_effect(${name} SUMMARY "${PLUGIN_SUMMARY}" ${example})
    string(TOLOWER ${name} lower)
    set(core ${lower}_core)
    qmt_plugin_bitmaps(bitmaps ${PLUGIN_BITMAPS})
    set(bitmap_files "")
    foreach(item IN LISTS bitmaps)
        string(REGEX REPLACE "^[0-9]+\\|" "" file ${item})
        list(APPEND bitmap_files ${file})
    endforeach()

    set(embedded "")
    set(resource_script "")
    if(bitmaps AND WIN32)
        # The resource script, written from the one list.
        set(resource_script ${CMAKE_CURRENT_BINARY_DIR}/${lower}.rc)
        set(text "// The bitmaps of ${name}'s editor, written by the build from its BITMAPS list.\n")
        foreach(item IN LISTS bitmaps)
            string(REPLACE "|" ";" pair ${item})
            list(GET pair 0 id)
            list(GET pair 1 file)
            string(APPEND text "${id} BITMAP \"${file}\"\n")
        endforeach()
        file(CONFIGURE OUTPUT ${resource_script} CONTENT "${text}" @ONLY)
    elseif(bitmaps)
        # "|" between the pairs on the generator's command line, where a ";" would split the
        # argument; "=" between an id and its file.
        set(pairs "")
        foreach(item IN LISTS bitmaps)
            string(REPLACE "|" "=" pair ${item})
            string(APPEND pairs "|${pair}")
        endforeach()
        set(embedded ${CMAKE_CURRENT_BINARY_DIR}/${name}Bitmaps.cpp)
        # WebAssembly's assembler takes no files in: the compiler does (#embed).
        set(embed_option "")
        if(CMAKE_SYSTEM_NAME STREQUAL "WASI")
            set(embed_option -DEMBED=ON)
        endif()
        add_custom_command(
            OUTPUT ${embedded}
            COMMAND ${CMAKE_COMMAND} -DOUTPUT=${embedded}
                    -DFUNCTION=plugins::register${name}Bitmaps -DBITMAPS=${pairs} ${embed_option}
                    -P ${QMT_EMBED_BITMAPS_SCRIPT}
            DEPENDS ${bitmap_files} ${QMT_EMBED_BITMAPS_SCRIPT}
            COMMENT "Embedding the bitmaps of ${name}"
            VERBATIM)
        # The assembler reads the files themselves as it compiles the generated source.
        set_source_files_properties(${embedded} PROPERTIES OBJECT_DEPENDS "${bitmap_files}")
    endif()

    add_library(${core} STATIC ${PLUGIN_CORE_SOURCES} ${PLUGIN_DSP_SOURCES} ${embedded})
    target_link_libraries(${core} PUBLIC framework_effect)
    target_include_directories(${core} PUBLIC ${QMT_ROOT})
    project_warnings(${core})
    if(PLUGIN_DSP_SOURCES)
        # Exact 32-bit float arithmetic: no fused multiply-add, and on 32-bit x86 the SSE
        # unit rather than the x87 stack, whose wider intermediates would change results
        # (and which the flush-to-zero setting does not govern).
        set(dsp_options -ffp-contract=off)
        if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86)")
            list(APPEND dsp_options -msse2 -mfpmath=sse)
        endif()
        set_source_files_properties(${PLUGIN_DSP_SOURCES} TARGET_DIRECTORY ${core}
                                    PROPERTIES COMPILE_OPTIONS "${dsp_options}")
    endif()

    if(CMAKE_SYSTEM_NAME STREQUAL "WASI")
        # WebAssembly: the web face's processor and editor modules (cmake/WebModules.cmake)
        # in place of the formats' libraries.
        qmt_add_web_modules(${name} ${core})
        return()
    endif()

    # The VST 2 library.
    add_library(${name} SHARED Entry.cpp)
    target_link_libraries(${name} PRIVATE ${core})
    set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name})
    project_warnings(${name})
    if(WIN32)
        target_sources(${name} PRIVATE ${QMT_ROOT}/plugins/exports.def ${resource_script})
        if(resource_script)
            set_property(SOURCE ${resource_script} APPEND PROPERTY OBJECT_DEPENDS
                                                                   "${bitmap_files}")
        endif()
        target_link_options(${name} PRIVATE -static -static-libgcc -static-libstdc++)
    else()
        set(script ${QMT_ROOT}/plugins/exports.map)
        target_link_options(${name} PRIVATE -Wl,--version-script=${script} -Wl,--no-undefined)
        set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${script})
    endif()

    add_lv2_plugin(${name} ENTRY Lv2Entry.cpp)
    add_clap_plugin(${name} ENTRY ClapEntry.cpp RESOURCE_SCRIPT "${resource_script}")
endfunction()
