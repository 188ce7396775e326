# Makes the Windows installer, qmt-effects-<version>-windows-setup.exe, with makensis from the
# two MinGW-w64 builds: stages every file it installs, writes the list the script
# (WindowsInstaller.nsi) includes, and runs makensis.
#
#   cmake -DVERSION=1.0 -DX64=build/mingw-x64 -DX86=build/mingw-x86 -DOUTPUT=<folder>
#         [-DEFFECTS=<names, ;-separated>] [-DMANUAL=<folder of the manual's index.html>]
#         [-DSOUNDS=<folder of <Plugin>/*.fxb>] [-DWORK=<staging folder>]
#         [-DMAKENSIS=makensis] [-DCOMPRESSOR=lzma|zlib]
#         -P cmake/WindowsInstaller.cmake
#
# The effects are those EFFECTS names (scripts/package passes the shipped ones of its build's
# list), or else the shipped effects of the x64 build's list (<build>/effects/effects.tsv);
# each build's list says where the effect's DLL is.
#
# Without MANUAL the installer has no manual and no Start-menu entry; without SOUNDS no
# factory sounds.
cmake_minimum_required(VERSION 3.25)
get_filename_component(source ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

foreach(required VERSION X64 X86 OUTPUT)
    if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
        message(FATAL_ERROR "WindowsInstaller.cmake: -D${required}= is required")
    endif()
endforeach()
if(NOT VERSION MATCHES "^[0-9]+(\\.[0-9]+)*$")
    message(FATAL_ERROR "WindowsInstaller.cmake: the version '${VERSION}' is not numbers and dots")
endif()
if(NOT MAKENSIS)
    find_program(MAKENSIS makensis)
    if(NOT MAKENSIS)
        message(FATAL_ERROR "makensis is not installed (Debian's nsis package)")
    endif()
endif()
# The DLLs and programs go in without their symbols, as the Debian package's.
find_program(STRIP_x64 x86_64-w64-mingw32-strip)
find_program(STRIP_x86 i686-w64-mingw32-strip)
if(NOT STRIP_x64 OR NOT STRIP_x86)
    message(FATAL_ERROR "x86_64-w64-mingw32-strip or i686-w64-mingw32-strip is not installed "
                        "(Debian's binutils-mingw-w64-x86-64 and binutils-mingw-w64-i686)")
endif()
set(name qmt-effects-${VERSION}-windows-setup)
if(NOT WORK)
    set(WORK ${OUTPUT}/${name}.stage)
endif()
foreach(folder X64 X86 OUTPUT WORK MANUAL SOUNDS)
    if(DEFINED ${folder} AND NOT "${${folder}}" STREQUAL "")
        get_filename_component(${folder} ${${folder}} ABSOLUTE)
    endif()
endforeach()

# ---- what the installer installs ------------------------------------------------------------
# Each file into a component's folder: vst2-x64, vst2-x86 (the VST 2 folders), clap-x64,
# clap-x86 (Common Files\CLAP), tool-x64, tool-x86 (plughost.exe) and program (the program
# folder). Add a file here and the installer carries it and its uninstaller removes it.
set(components vst2-x64 vst2-x86 clap-x64 clap-x86 tool-x64 tool-x86 program)

# A build's list of effects: for each name, <var>_<Name>_FOLDER (the source folder, which the
# build folder repeats) and <var>_<Name>_SHIPPED; <var> the names in order.
function(read_effect_list build var)
    set(table ${build}/effects/effects.tsv)
    if(NOT EXISTS ${table})
        message(FATAL_ERROR "WindowsInstaller.cmake: ${table} is missing (configure and build "
                            "the mingw-x64 and mingw-x86 presets)")
    endif()
    file(STRINGS ${table} lines)
    set(names "")
    foreach(line IN LISTS lines)
        string(REPLACE "\t" ";" fields "${line}")
        list(LENGTH fields count)
        if(count LESS 4)
            message(FATAL_ERROR "WindowsInstaller.cmake: ${table} has a line that is not "
                                "name, lower, kind, folder, summary: ${line}")
        endif()
        list(GET fields 0 name)
        list(GET fields 2 kind)
        list(GET fields 3 folder)
        list(APPEND names ${name})
        set(${var}_${name}_FOLDER ${folder} PARENT_SCOPE)
        if(kind STREQUAL "shipped")
            set(${var}_${name}_SHIPPED ON PARENT_SCOPE)
        else()
            set(${var}_${name}_SHIPPED OFF PARENT_SCOPE)
        endif()
    endforeach()
    set(${var} ${names} PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${OUTPUT})
foreach(component IN LISTS components)
    file(MAKE_DIRECTORY ${WORK}/${component})
endforeach()
set(missing "")

# A file into a component's folder; STRIP for the machine's code.
function(stage component file)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "STRIP" "")
    if(NOT EXISTS ${file})
        set(missing "${missing}\n  ${file}" PARENT_SCOPE)
        return()
    endif()
    get_filename_component(file_name ${file} NAME)
    set(staged ${WORK}/${component}/${file_name})
    file(COPY_FILE ${file} ${staged})
    if(arg_STRIP)
        execute_process(COMMAND ${arg_STRIP} --strip-unneeded ${staged} RESULT_VARIABLE stripped
                        ERROR_VARIABLE log)
        if(NOT stripped EQUAL 0)
            message(FATAL_ERROR "${arg_STRIP} could not strip ${staged}:\n${log}")
        endif()
    endif()
endfunction()

# A folder's files and the folders below them.
function(stage_tree component folder to)
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${folder} ${folder}/*)
    foreach(file IN LISTS files)
        get_filename_component(sub ${file} DIRECTORY)
        file(MAKE_DIRECTORY ${WORK}/${component}/${to}/${sub})
        file(COPY_FILE ${folder}/${file} ${WORK}/${component}/${to}/${file})
    endforeach()
endfunction()

read_effect_list(${X64} effects_x64)
read_effect_list(${X86} effects_x86)
if(DEFINED EFFECTS AND NOT "${EFFECTS}" STREQUAL "")
    set(plugins ${EFFECTS})
else()
    set(plugins "")
    foreach(name IN LISTS effects_x64)
        if(effects_x64_${name}_SHIPPED)
            list(APPEND plugins ${name})
        endif()
    endforeach()
endif()
if(NOT plugins)
    message(FATAL_ERROR "WindowsInstaller.cmake: no effect to install")
endif()

foreach(machine x64 x86)
    string(TOUPPER ${machine} build)
    set(build ${${build}})
    foreach(plugin IN LISTS plugins)
        if(NOT DEFINED effects_${machine}_${plugin}_FOLDER)
            message(FATAL_ERROR "WindowsInstaller.cmake: the ${machine} build (${build}) lists "
                                "no effect called ${plugin}")
        endif()
        set(folder ${effects_${machine}_${plugin}_FOLDER})
        stage(vst2-${machine} ${build}/${folder}/${plugin}.dll STRIP ${STRIP_${machine}})
        stage(clap-${machine} ${build}/clap/${plugin}.clap STRIP ${STRIP_${machine}})
        # The factory sounds beside the DLLs, a folder per plug-in.
        if(SOUNDS AND IS_DIRECTORY ${SOUNDS}/${plugin})
            stage_tree(vst2-${machine} ${SOUNDS}/${plugin} ${plugin})
        endif()
    endforeach()
    stage(tool-${machine} ${build}/host/plughost/plughost.exe STRIP ${STRIP_${machine}})
endforeach()

# The licence with Windows line ends, for Notepad.
file(READ ${source}/LICENSE licence)
string(REPLACE "\r\n" "\n" licence "${licence}")
string(REPLACE "\n" "\r\n" licence "${licence}")
file(WRITE ${WORK}/program/LICENSE.txt "${licence}")
set(have_manual FALSE)
if(MANUAL)
    if(NOT EXISTS ${MANUAL}/index.html)
        set(missing "${missing}\n  ${MANUAL}/index.html")
    else()
        stage_tree(program ${MANUAL} manual)
        set(have_manual TRUE)
    endif()
endif()

if(missing)
    message(FATAL_ERROR "the Windows installer needs files that are not there (build "
                        "the mingw-x64 and mingw-x86 presets):${missing}")
endif()

# ---- the list the script includes -----------------------------------------------------------
# A macro per component: each file with its folder below the destination and its size in
# kilobytes (for the list of programs); and the component's size (for the components page).
function(nsis_quoted text out)
    string(REPLACE "$" "$$" text "${text}")
    string(REPLACE "\"" "$\\\"" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(list "; Written by WindowsInstaller.cmake: the files of each component.\n")
foreach(component IN LISTS components)
    string(REPLACE "-" "_" macro ${component})
    string(APPEND list "!macro QMT_FILES_${macro}\n")
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${WORK}/${component}
         ${WORK}/${component}/*)
    list(SORT files)
    set(component_kb 0)
    foreach(file IN LISTS files)
        get_filename_component(file_name ${file} NAME)
        get_filename_component(sub ${file} DIRECTORY)
        if(sub)
            string(REPLACE "/" "\\" sub "\\${sub}")
        endif()
        file(SIZE ${WORK}/${component}/${file} bytes)
        math(EXPR kb "(${bytes} + 1023) / 1024")
        math(EXPR component_kb "${component_kb} + ${kb}")
        nsis_quoted("${WORK}/${component}/${file}" quoted_source)
        nsis_quoted("${sub}" quoted_sub)
        nsis_quoted("${file_name}" quoted_name)
        string(APPEND list "    !insertmacro InstallFile \"${quoted_source}\" \"${quoted_sub}\" "
                           "\"${quoted_name}\" ${kb}\n")
    endforeach()
    string(APPEND list "!macroend\n!define QMT_SIZE_${macro} ${component_kb}\n")
endforeach()
file(WRITE ${WORK}/files.nsh "${list}")

# ---- makensis -------------------------------------------------------------------------------
# The file version wants four numbers.
string(REPLACE "." ";" numbers ${VERSION})
list(LENGTH numbers count)
while(count LESS 4)
    list(APPEND numbers 0)
    math(EXPR count "${count} + 1")
endwhile()
list(SUBLIST numbers 0 4 numbers)
string(JOIN "." vi_version ${numbers})

set(defines -DVERSION=${VERSION} -DVI_VERSION=${vi_version} -DSTAGE=${WORK}
            -DOUTFILE=${OUTPUT}/${name}.exe)
if(have_manual)
    list(APPEND defines -DHAVE_MANUAL)
endif()
if(COMPRESSOR)
    list(APPEND defines -DCOMPRESSOR=${COMPRESSOR})
endif()
file(REMOVE ${OUTPUT}/${name}.exe)
execute_process(COMMAND ${MAKENSIS} -V2 -WX -INPUTCHARSET UTF8 ${defines}
                        ${source}/cmake/WindowsInstaller.nsi
                RESULT_VARIABLE made OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT made EQUAL 0 OR NOT EXISTS ${OUTPUT}/${name}.exe)
    message(FATAL_ERROR "makensis could not make ${OUTPUT}/${name}.exe:\n${log}")
endif()
file(SIZE ${OUTPUT}/${name}.exe bytes)
message(STATUS "${OUTPUT}/${name}.exe: ${bytes} bytes")
