# A plug-in's LV2 bundle: <build>/lv2/NAME.lv2/ with the library NAME.so (the plug-in's core
# behind the LV2 adapter, ENTRY giving its description) and the description files, which a
# generator linked with the same core writes from the effect's tables at build time.
# Nothing when the adapter is not built (Windows, or no LV2 headers).
set(QMT_LV2_BUNDLE_ROOT ${CMAKE_BINARY_DIR}/lv2 CACHE INTERNAL "Where the build puts the LV2 bundles")

function(add_lv2_plugin name)
    cmake_parse_arguments(LV2 "" "ENTRY" "" ${ARGN})
    if(NOT TARGET framework_lv2)
        return()
    endif()
    string(TOLOWER ${name} lower)
    set(bundle ${QMT_LV2_BUNDLE_ROOT}/${name}.lv2)
    set(library ${lower}_lv2)

    add_library(${library} MODULE ${LV2_ENTRY})
    target_link_libraries(${library} PRIVATE ${lower}_core framework_lv2)
    set_target_properties(${library} PROPERTIES PREFIX "" OUTPUT_NAME ${name}
                                                LIBRARY_OUTPUT_DIRECTORY ${bundle})
    project_warnings(${library})
    target_link_options(${library} PRIVATE -Wl,--version-script=${QMT_LV2_EXPORTS}
                                           -Wl,--no-undefined)
    set_property(TARGET ${library} APPEND PROPERTY LINK_DEPENDS ${QMT_LV2_EXPORTS})

    set(generator ${lower}_lv2bundle)
    add_executable(${generator} ${QMT_ROOT}/tools/lv2bundle/Main.cpp ${LV2_ENTRY})
    target_link_libraries(${generator} PRIVATE ${lower}_core framework_lv2)
    project_warnings(${generator})

    set(files ${bundle}/manifest.ttl ${bundle}/${name}.ttl ${bundle}/presets.ttl)
    add_custom_command(
        OUTPUT ${files}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle}
        COMMAND ${generator} ${bundle} ${name}${CMAKE_SHARED_MODULE_SUFFIX}
        DEPENDS ${generator}
        COMMENT "Describing the LV2 bundle ${name}.lv2"
        VERBATIM)
    add_custom_target(${lower}_lv2_bundle ALL DEPENDS ${files} ${library})
    set_property(GLOBAL APPEND PROPERTY QMT_LV2_BUNDLES ${name})
endfunction()
