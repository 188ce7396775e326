# The one list of the effects. add_plugin (cmake/Plugin.cmake) enters each effect as its folder
# is added; everything that goes over "every effect" (the player, the tools, the install rules
# and packages, the web page, the manual, the benchmarks and the tests) reads this list instead
# of naming the effects:
#
#   qmt_effects(out [SHIPPED])            the names ("Echo"), in the order they were added;
#                                         SHIPPED leaves out the framework's examples
#   qmt_effect_property(out NAME KEY)     KEY: LOWER ("echo"), FOLDER (the source folder,
#                                         relative to the root: "plugins/echo"), SUMMARY (the
#                                         effect's one line), SHIPPED (ON or OFF), KIND
#                                         (shipped or example), FLAG (true or false)
#   qmt_effect_targets(out KIND [SHIPPED]) the targets of one kind that this build makes:
#                                         CORE (echo_core), VST2 (Echo), LV2 (the bundle,
#                                         echo_lv2_bundle), CLAP (echo_clap)
#   qmt_link_effect_files(target [PATHS_ONLY]) a test program: links effect_files (every
#                                         effect's built files, tests/support/EffectFiles.h;
#                                         PATHS_ONLY: effect_paths, EffectPaths.h, their paths
#                                         alone) and builds those files first
#   qmt_write_effect_list()               once every effect is in: writes <build>/effects/
#                                         effects.tsv (for scripts) and the effect_list library
#                                         (framework/effect/editors/EffectList.h, for programs)
#
# An effect's folder follows the framework's naming: <Name>Effect.h and <Name>Editor.h with the
# classes plugins::<Name>Effect and plugins::<Name>Editor, and <Name>Bitmaps.h declaring
# plugins::register<Name>Bitmaps.

function(qmt_list_effect name)
    cmake_parse_arguments(EFFECT "EXAMPLE" "SUMMARY" "" ${ARGN})
    if(NOT EFFECT_SUMMARY)
        message(FATAL_ERROR "add_plugin(${name}): SUMMARY \"<one line>\" is missing (the page, "
                            "the manual and the packages show it)")
    endif()
    if(EFFECT_SUMMARY MATCHES "[\t\n\"\\\\]")
        message(FATAL_ERROR "add_plugin(${name}): SUMMARY is one line of plain text, without "
                            "tabs, quotes or backslashes")
    endif()
    get_property(listed GLOBAL PROPERTY QMT_EFFECTS)
    string(TOLOWER ${name} lower)
    foreach(other IN LISTS listed)
        string(TOLOWER ${other} other_lower)
        if(other_lower STREQUAL lower)
            message(FATAL_ERROR "add_plugin(${name}): an effect of that name is already listed")
        endif()
    endforeach()
    file(RELATIVE_PATH folder ${QMT_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY QMT_EFFECTS ${name})
    set_property(GLOBAL PROPERTY QMT_EFFECT_${name}_LOWER ${lower})
    set_property(GLOBAL PROPERTY QMT_EFFECT_${name}_FOLDER ${folder})
    set_property(GLOBAL PROPERTY QMT_EFFECT_${name}_SUMMARY "${EFFECT_SUMMARY}")
    # SHIPPED for CMake's conditions, KIND for files (shipped or example), FLAG for C++ and JSON.
    if(EFFECT_EXAMPLE)
        set_property(GLOBAL PROPERTY QMT_EFFECT_${name}_SHIPPED OFF)
        set_property(GLOBAL PROPERTY QMT_EFFECT_${name}_KIND example)
        set_property(GLOBAL PROPERTY QMT_EFFECT_${name}_FLAG false)
    else()
        set_property(GLOBAL PROPERTY QMT_EFFECT_${name}_SHIPPED ON)
        set_property(GLOBAL PROPERTY QMT_EFFECT_${name}_KIND shipped)
        set_property(GLOBAL PROPERTY QMT_EFFECT_${name}_FLAG true)
    endif()
endfunction()

function(qmt_effects out)
    cmake_parse_arguments(LIST "SHIPPED" "" "" ${ARGN})
    get_property(listed GLOBAL PROPERTY QMT_EFFECTS)
    set(names "")
    foreach(name IN LISTS listed)
        get_property(shipped GLOBAL PROPERTY QMT_EFFECT_${name}_SHIPPED)
        if(NOT LIST_SHIPPED OR shipped)
            list(APPEND names ${name})
        endif()
    endforeach()
    set(${out} ${names} PARENT_SCOPE)
endfunction()

function(qmt_effect_property out name key)
    get_property(known GLOBAL PROPERTY QMT_EFFECT_${name}_${key} SET)
    if(NOT known)
        message(FATAL_ERROR "qmt_effect_property: no ${key} for an effect called ${name}")
    endif()
    get_property(value GLOBAL PROPERTY QMT_EFFECT_${name}_${key})
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(qmt_effect_targets out kind)
    qmt_effects(names ${ARGN})
    set(targets "")
    foreach(name IN LISTS names)
        string(TOLOWER ${name} lower)
        if(kind STREQUAL "CORE")
            set(target ${lower}_core)
        elseif(kind STREQUAL "VST2")
            set(target ${name})
        elseif(kind STREQUAL "LV2")
            set(target ${lower}_lv2_bundle)
        elseif(kind STREQUAL "CLAP")
            set(target ${lower}_clap)
        else()
            message(FATAL_ERROR "qmt_effect_targets: no kind ${kind} (CORE, VST2, LV2, CLAP)")
        endif()
        if(TARGET ${target})
            list(APPEND targets ${target})
        endif()
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# "A, B and C" from a list.
function(qmt_join_names out)
    set(names ${ARGN})
    list(LENGTH names count)
    if(count LESS 2)
        set(${out} "${names}" PARENT_SCOPE)
        return()
    endif()
    list(POP_BACK names last)
    list(JOIN names ", " head)
    set(${out} "${head} and ${last}" PARENT_SCOPE)
endfunction()

function(qmt_write_effect_list)
    get_property(written GLOBAL PROPERTY QMT_EFFECT_LIST_WRITTEN)
    if(written)
        return()
    endif()
    set_property(GLOBAL PROPERTY QMT_EFFECT_LIST_WRITTEN ON)
    qmt_effects(names)
    set(folder ${CMAKE_BINARY_DIR}/effects)

    # One effect a line: name, lower-case name, shipped or example, source folder, summary,
    # separated by tabs.
    set(table "")
    foreach(name IN LISTS names)
        qmt_effect_property(lower ${name} LOWER)
        qmt_effect_property(source ${name} FOLDER)
        qmt_effect_property(summary ${name} SUMMARY)
        qmt_effect_property(kind ${name} KIND)
        string(APPEND table "${name}\t${lower}\t${kind}\t${source}\t${summary}\n")
    endforeach()
    file(CONFIGURE OUTPUT ${folder}/effects.tsv CONTENT "${table}" @ONLY)

    if(CMAKE_SYSTEM_NAME STREQUAL "WASI")
        return()
    endif()
    # The programs' list: every effect's parts, in the same order.
    set(includes "")
    set(entries "")
    foreach(name IN LISTS names)
        qmt_effect_property(lower ${name} LOWER)
        qmt_effect_property(source ${name} FOLDER)
        qmt_effect_property(summary ${name} SUMMARY)
        qmt_effect_property(shipped ${name} FLAG)
        string(APPEND includes "#include \"${source}/${name}Bitmaps.h\"\n"
                               "#include \"${source}/${name}Editor.h\"\n"
                               "#include \"${source}/${name}Effect.h\"\n")
        string(APPEND entries
               "    ListedEffect{\"${name}\", \"${lower}\", \"${summary}\", \"${source}\", ${shipped},\n"
               "                 pluginParts<plugins::${name}Effect, plugins::${name}Editor>(),\n"
               "                 QMT_BITMAPS(plugins::register${name}Bitmaps)},\n")
    endforeach()
    configure_file(${QMT_ROOT}/framework/effect/editors/EffectList.cpp.in ${folder}/EffectList.cpp
                   @ONLY)
    add_library(effect_list STATIC ${folder}/EffectList.cpp)
    qmt_effect_targets(cores CORE)
    target_link_libraries(effect_list PUBLIC framework_effect ${cores})
    target_include_directories(effect_list PUBLIC ${QMT_ROOT})
    project_warnings(effect_list)
endfunction()

# Links effect_files to a test program and builds every effect's VST 2, LV2 and CLAP files before
# it. PATHS_ONLY links effect_paths instead (tests/support/EffectPaths.h: names and paths, none of
# the effects' code), for programs that only load the files.
function(qmt_link_effect_files target)
    cmake_parse_arguments(LINK "PATHS_ONLY" "" "" ${ARGN})
    if(LINK_PATHS_ONLY)
        target_link_libraries(${target} PRIVATE effect_paths)
    else()
        target_link_libraries(${target} PRIVATE effect_files)
    endif()
    foreach(kind VST2 LV2 CLAP)
        qmt_effect_targets(built ${kind})
        if(built)
            add_dependencies(${target} ${built})
        endif()
    endforeach()
endfunction()
