# Where everything goes on `cmake --install`.
#
# Linux hosts look for plug-ins in lib/vst below the usual prefixes (/usr/local/lib/vst,
# /usr/lib/vst) and in ~/.vst, and for LV2 bundles in lib/lv2; plughost goes with the other programs; the README, the
# manual and the licence to the documentation folder. Windows builds put the DLLs and plughost.exe side by
# side at the top of the prefix, as a user copies them into a host's plug-in folder.
#
#   cmake --install build/release                       into /usr/local
#   cmake --install build/release --prefix /opt/qmt     anywhere else
#   cmake --build build/release --target install-user   the plug-ins alone, into ~/.vst
#
# Components: plugins, tools (plughost), docs.

# The name the packages and the documentation folder go by (no "_" in a Debian name).
set(QMT_PACKAGE_NAME qmt-effects)

if(WIN32)
    # The Windows builds make only the plug-ins and plughost.exe (their build presets name
    # those targets); packing them must not build the rest first.
    set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
    set(QMT_INSTALL_PLUGIN_DIR .)
    set(QMT_INSTALL_BIN_DIR .)
    set(QMT_INSTALL_DOC_DIR .)
else()
    set(QMT_INSTALL_PLUGIN_DIR lib/vst)
    set(QMT_INSTALL_BIN_DIR bin)
    set(QMT_INSTALL_DOC_DIR share/doc/${QMT_PACKAGE_NAME})
endif()

# The shipped effects of the list (cmake/EffectList.cmake) only: the framework's examples are
# built and tested like the others, but never installed or packaged.
qmt_effect_targets(installed_plugins VST2 SHIPPED)
# The names in a list of built plug-ins (every effect's) that are shipped.
function(qmt_shipped_only list)
    set(kept "")
    foreach(name IN LISTS ${list})
        qmt_effect_property(shipped ${name} SHIPPED)
        if(shipped)
            list(APPEND kept ${name})
        endif()
    endforeach()
    set(${list} ${kept} PARENT_SCOPE)
endfunction()
# Every listed effect's plug-in files of this build (VST 2, LV2, CLAP), examples too: what the
# Windows build presets and the scripts build, without naming the effects.
set(plugin_targets "")
foreach(kind VST2 LV2 CLAP)
    qmt_effect_targets(built ${kind})
    list(APPEND plugin_targets ${built})
endforeach()
add_custom_target(effect_plugins)
if(plugin_targets)
    add_dependencies(effect_plugins ${plugin_targets})
endif()

if(installed_plugins)
    install(TARGETS ${installed_plugins}
            LIBRARY DESTINATION ${QMT_INSTALL_PLUGIN_DIR} COMPONENT plugins
            RUNTIME DESTINATION ${QMT_INSTALL_PLUGIN_DIR} COMPONENT plugins)
endif()
# The LV2 bundles, each a folder of its library and description files, where LV2 hosts look:
# lib/lv2 below the usual prefixes (and ~/.lv2, where a user may copy a bundle by hand).
get_property(lv2_bundles GLOBAL PROPERTY QMT_LV2_BUNDLES)
qmt_shipped_only(lv2_bundles)
foreach(bundle IN LISTS lv2_bundles)
    string(TOLOWER ${bundle} lower)
    install(TARGETS ${lower}_lv2 LIBRARY DESTINATION lib/lv2/${bundle}.lv2 COMPONENT plugins)
    install(FILES ${QMT_LV2_BUNDLE_ROOT}/${bundle}.lv2/manifest.ttl
                  ${QMT_LV2_BUNDLE_ROOT}/${bundle}.lv2/${bundle}.ttl
                  ${QMT_LV2_BUNDLE_ROOT}/${bundle}.lv2/presets.ttl
            DESTINATION lib/lv2/${bundle}.lv2 COMPONENT plugins)
endforeach()
# The CLAP plug-ins, where CLAP hosts look: lib/clap below the usual prefixes (~/.clap for the
# user); on Windows beside the DLLs.
get_property(clap_plugins GLOBAL PROPERTY QMT_CLAP_PLUGINS)
qmt_shipped_only(clap_plugins)
if(WIN32)
    set(QMT_INSTALL_CLAP_DIR .)
else()
    set(QMT_INSTALL_CLAP_DIR lib/clap)
endif()
foreach(plugin IN LISTS clap_plugins)
    string(TOLOWER ${plugin} lower)
    install(TARGETS ${lower}_clap LIBRARY DESTINATION ${QMT_INSTALL_CLAP_DIR} COMPONENT plugins
                                  RUNTIME DESTINATION ${QMT_INSTALL_CLAP_DIR} COMPONENT plugins)
endforeach()
# The factory sounds as VST 2 program and bank files (tools/soundfiles), beside the plug-ins:
# sounds/<Plugin>/<Sound>.fxp and sounds/<Plugin>/<Plugin> factory.fxb, for a host's "load
# program" and "load bank". Native builds write them; a Windows package takes them from there.
if(TARGET sound_files)
    # The examples' sounds stay out, as their plug-ins do.
    set(unshipped_sounds "")
    qmt_effects(every_effect)
    foreach(name IN LISTS every_effect)
        qmt_effect_property(shipped ${name} SHIPPED)
        if(NOT shipped)
            list(APPEND unshipped_sounds PATTERN ${name} EXCLUDE)
        endif()
    endforeach()
    install(DIRECTORY ${QMT_SOUNDS_DIR}/vst2/ DESTINATION ${QMT_INSTALL_PLUGIN_DIR}/sounds
            COMPONENT plugins ${unshipped_sounds})
endif()
if(TARGET plughost)
    install(TARGETS plughost RUNTIME DESTINATION ${QMT_INSTALL_BIN_DIR} COMPONENT tools)
endif()
install(FILES ${QMT_ROOT}/README.md ${QMT_ROOT}/LICENSE DESTINATION ${QMT_INSTALL_DOC_DIR}
        COMPONENT docs)
# The manual's HTML and its pictures (tools/manual), in a folder of its own beside the README.
if(TARGET manual)
    install(DIRECTORY ${QMT_MANUAL_DIR}/html/ DESTINATION ${QMT_INSTALL_DOC_DIR}/manual
            COMPONENT docs)
endif()

# The programs' manual pages (docs/man), with the project's version, compressed as Debian
# wants them (gzip -9n: no name or time stamp inside, so the same page gives the same bytes).
if(NOT WIN32)
    set(man_pages "")
    if(TARGET plughost)
        list(APPEND man_pages plughost)
    endif()
    if(TARGET qmt-play)
        list(APPEND man_pages qmt-play)
    endif()
    set(man_folder ${CMAKE_BINARY_DIR}/man)
    foreach(page IN LISTS man_pages)
        configure_file(${QMT_ROOT}/docs/man/${page}.1.in ${man_folder}/${page}.1 @ONLY)
        file(REMOVE ${man_folder}/${page}.1.gz)
        execute_process(COMMAND gzip -9nk ${man_folder}/${page}.1 RESULT_VARIABLE zipped)
        if(NOT zipped EQUAL 0)
            message(FATAL_ERROR "gzip could not compress ${man_folder}/${page}.1")
        endif()
        install(FILES ${man_folder}/${page}.1.gz DESTINATION share/man/man1 COMPONENT docs)
    endforeach()
endif()

# The per-user install: the plug-ins into the folder hosts search for the user, ~/.vst
# (the HOME of whoever runs the build, read when it runs).
if(installed_plugins AND NOT WIN32)
    # "|" between the files: a ";" would split the argument.
    set(copies "")
    foreach(plugin IN LISTS installed_plugins)
        string(APPEND copies "|$<TARGET_FILE:${plugin}>")
    endforeach()
    set(clap_copies "")
    set(clap_targets "")
    foreach(plugin IN LISTS clap_plugins)
        string(TOLOWER ${plugin} lower)
        string(APPEND clap_copies "|$<TARGET_FILE:${lower}_clap>")
        list(APPEND clap_targets ${lower}_clap)
    endforeach()
    add_custom_target(install-user
        COMMAND ${CMAKE_COMMAND} "-DFILES=${copies}" "-DCLAP_FILES=${clap_copies}" -P
                ${CMAKE_CURRENT_LIST_DIR}/InstallUser.cmake
        DEPENDS ${installed_plugins} ${clap_targets}
        COMMENT "Installing the plug-ins into ~/.vst"
        VERBATIM)
endif()
