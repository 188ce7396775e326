# A plug-in's CLAP library: <build>/clap/NAME.clap, the plug-in's core behind the CLAP adapter,
# ENTRY giving its description, with the plug-in's RESOURCE_SCRIPT on Windows. It exports
# clap_entry alone. Linux and Windows alike; add_plugin (cmake/Plugin.cmake) calls it.
set(QMT_CLAP_ROOT ${CMAKE_BINARY_DIR}/clap CACHE INTERNAL "Where the build puts the CLAP plug-ins")

function(add_clap_plugin name)
    cmake_parse_arguments(CLAP "" "ENTRY;RESOURCE_SCRIPT" "" ${ARGN})
    if(NOT TARGET framework_clap)
        return()
    endif()
    string(TOLOWER ${name} lower)
    set(library ${lower}_clap)
    add_library(${library} MODULE ${CLAP_ENTRY})
    target_link_libraries(${library} PRIVATE ${lower}_core framework_clap)
    set_target_properties(${library} PROPERTIES PREFIX "" OUTPUT_NAME ${name} SUFFIX ".clap"
                                                LIBRARY_OUTPUT_DIRECTORY ${QMT_CLAP_ROOT})
    project_warnings(${library})
    if(WIN32)
        target_sources(${library} PRIVATE ${QMT_CLAP_EXPORTS_DEF} ${CLAP_RESOURCE_SCRIPT})
        target_link_options(${library} PRIVATE -static -static-libgcc -static-libstdc++)
    else()
        target_link_options(${library} PRIVATE -Wl,--version-script=${QMT_CLAP_EXPORTS_MAP}
                                               -Wl,--no-undefined)
        set_property(TARGET ${library} APPEND PROPERTY LINK_DEPENDS ${QMT_CLAP_EXPORTS_MAP})
    endif()
    set_property(GLOBAL APPEND PROPERTY QMT_CLAP_PLUGINS ${name})
endfunction()
