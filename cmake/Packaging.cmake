# Packages, made with CPack from the install rules (cmake/Install.cmake); scripts/package
# makes all of them, and the Windows installer (cmake/WindowsInstaller.cmake), into
# build/packages:
#
#   cd build/release && cpack                  qmt-effects_<version>_<arch>.deb and
#                                              qmt-effects-<version>-Linux.tar.gz
#   cd build/release && cpack --config CPackWindowsConfig.cmake
#                                              qmt-effects-<version>-windows.zip, from the
#                                              build/mingw-x64 and build/mingw-x86 builds
#
# The Debian package puts the plug-ins in /usr/lib/vst, their LV2 bundles in /usr/lib/lv2, the
# CLAP files in /usr/lib/clap, plughost and qmt-play in /usr/bin and their manual pages in
# /usr/share/man/man1; it has no maintainer scripts. Its dependencies are what dpkg-shlibdeps finds the files need. The
# version is the project's.
if(CMAKE_CROSSCOMPILING)
    # The Windows archive is made from the native build, which sees both Windows builds.
    return()
endif()

# A stand-in (example.org is reserved for examples) until the project names its maintainer.
set(QMT_PACKAGE_MAINTAINER "QMT effects developers <maintainer@example.org>"
    CACHE STRING "The maintainer named in the Debian package")

# What Debian wants beside the files in the documentation folder: the copyright file and a
# compressed changelog.
set(debian_doc ${CMAKE_CURRENT_BINARY_DIR}/debian-doc)
file(MAKE_DIRECTORY ${debian_doc})
file(READ ${QMT_ROOT}/LICENSE licence_text)
file(WRITE ${debian_doc}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: ${QMT_PACKAGE_NAME}\n"
     "\n"
     "Files: *\n"
     "Copyright: the QMT effects developers\n"
     "License: proprietary\n"
     "Comment: The text of the project's LICENSE file follows.\n")
string(REGEX REPLACE "\n$" "" licence_text "${licence_text}")
string(REGEX REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
string(REGEX REPLACE "\n" "\n " licence_text "${licence_text}")
file(APPEND ${debian_doc}/copyright " ${licence_text}\n")
# The configure's date, or SOURCE_DATE_EPOCH's for a reproducible build.
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${debian_doc}/changelog
     "${QMT_PACKAGE_NAME} (${PROJECT_VERSION}) unstable; urgency=medium\n"
     "\n"
     "  * Release ${PROJECT_VERSION}.\n"
     "\n"
     " -- ${QMT_PACKAGE_MAINTAINER}  ${changelog_date}\n")
file(REMOVE ${debian_doc}/changelog.gz)
execute_process(COMMAND gzip -9n ${debian_doc}/changelog RESULT_VARIABLE zipped)
if(NOT zipped EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${debian_doc}/changelog")
endif()
install(FILES ${debian_doc}/copyright ${debian_doc}/changelog.gz
        DESTINATION ${QMT_INSTALL_DOC_DIR} COMPONENT docs)

set(CPACK_PACKAGE_NAME ${QMT_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "QMT effects")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QMT_PACKAGE_MAINTAINER})
# What the packages carry, from the list of shipped effects (cmake/EffectList.cmake).
qmt_effects(packaged_effects SHIPPED)
list(LENGTH packaged_effects packaged_count)
qmt_join_names(packaged_names ${packaged_effects})
if(packaged_count EQUAL 1)
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "audio effect plug-in ${packaged_names}")
else()
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "audio effect plug-ins ${packaged_names}")
endif()
# The long description: a paragraph, then one per effect with its one line (CPack marks the
# empty lines between them as Debian wants).
set(CPACK_PACKAGE_DESCRIPTION
    "Real-time audio effect plug-ins with their editors, for Linux hosts that load\n"
    "plug-ins from /usr/lib/vst, LV2 bundles from /usr/lib/lv2 or CLAP files from\n"
    "/usr/lib/clap, and plughost, a command-line host that reports on, renders\n"
    "audio through, measures and checks a plug-in.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
# Words into lines of at most 78 characters (79 with the space CPack puts before each line of
# the description, within Debian's limit of 80; a longer word stands alone on its line).
function(qmt_wrap_words out text)
    string(REPLACE ";" "\\;" text "${text}")
    string(REGEX REPLACE "[ ]+" ";" words "${text}")
    set(wrapped "")
    set(line "")
    foreach(word IN LISTS words)
        string(LENGTH "${line} ${word}" length)
        if(line STREQUAL "")
            set(line "${word}")
        elseif(length GREATER 78)
            string(APPEND wrapped "${line}\n")
            set(line "${word}")
        else()
            string(APPEND line " ${word}")
        endif()
    endforeach()
    set(${out} "${wrapped}${line}" PARENT_SCOPE)
endfunction()
foreach(name IN LISTS packaged_effects)
    qmt_effect_property(summary ${name} SUMMARY)
    qmt_wrap_words(paragraph "${name}: ${summary}")
    string(APPEND CPACK_PACKAGE_DESCRIPTION "\n\n${paragraph}")
endforeach()
set(CPACK_RESOURCE_FILE_LICENSE ${QMT_ROOT}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${QMT_ROOT}/README.md)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_THREADS 0)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# No ldconfig in maintainer scripts: nothing of ours is on the linker's path.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianNoLdconfig.cmake)
# The archive unpacks into one folder named after the package and version.
set(CPACK_ARCHIVE_FILE_NAME ${QMT_PACKAGE_NAME}-${PROJECT_VERSION}-Linux)
set(CPACK_SOURCE_IGNORE_FILES /build/ /demo-out/ /\\\\.git)
include(CPack)

# The Windows archive: the two MinGW builds' plug-ins and plughost.exe in x64/ and x86/, the
# README, the licence, the manual and the factory sounds at the top.
set(QMT_WINDOWS_X64_BUILD ${QMT_ROOT}/build/mingw-x64 CACHE PATH "The MinGW-w64 x64 build")
set(QMT_WINDOWS_X86_BUILD ${QMT_ROOT}/build/mingw-x86 CACHE PATH "The MinGW-w64 x86 build")
set(windows_projects "")
foreach(component plugins tools)
    list(APPEND windows_projects ${QMT_WINDOWS_X64_BUILD} ${PROJECT_NAME} ${component} /x64)
    list(APPEND windows_projects ${QMT_WINDOWS_X86_BUILD} ${PROJECT_NAME} ${component} /x86)
endforeach()
list(APPEND windows_projects ${QMT_WINDOWS_X64_BUILD} ${PROJECT_NAME} docs /)
# The manual and the factory sounds' VST 2 files are made by the native build (cross builds
# make no tools): manual/ and sounds/<Plugin>/ at the top.
set(windows_folders "")
if(TARGET manual)
    list(APPEND windows_folders ${QMT_MANUAL_DIR}/html manual)
endif()
if(TARGET sound_files)
    # The shipped effects' folders one by one: the build writes the examples' sounds beside them.
    qmt_effects(sounded_effects SHIPPED)
    foreach(name IN LISTS sounded_effects)
        list(APPEND windows_folders ${QMT_SOUNDS_DIR}/vst2/${name} sounds/${name})
    endforeach()
endif()
file(WRITE ${CMAKE_BINARY_DIR}/CPackWindowsConfig.cmake
     "# The Windows archive; made by cpack --config CPackWindowsConfig.cmake\n"
     "set(CPACK_GENERATOR ZIP)\n"
     "set(CPACK_PACKAGE_NAME ${QMT_PACKAGE_NAME})\n"
     "set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})\n"
     "set(CPACK_PACKAGE_VENDOR \"${CPACK_PACKAGE_VENDOR}\")\n"
     "set(CPACK_PACKAGE_DESCRIPTION_SUMMARY \"${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\")\n"
     "set(CPACK_PACKAGE_DESCRIPTION_FILE ${QMT_ROOT}/README.md)\n"
     "set(CPACK_PACKAGE_FILE_NAME ${QMT_PACKAGE_NAME}-${PROJECT_VERSION}-windows)\n"
     "set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)\n"
     "set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)\n"
     "set(CPACK_CMAKE_GENERATOR \"${CMAKE_GENERATOR}\")\n"
     "set(CPACK_INSTALL_CMAKE_PROJECTS \"${windows_projects}\")\n"
     "set(CPACK_INSTALLED_DIRECTORIES \"${windows_folders}\")\n"
     "set(CPACK_STRIP_FILES ON)\n")
