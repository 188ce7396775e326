# Makes the Windows archive with CPack from the x64 and x86 builds and checks what it holds.
#   cmake -DBUILD=<native build> -DVERSION=<version> -DOUTPUT=<folder> [-DEXPECTED=<files>]
#         -P WindowsArchiveTest.cmake
# EXPECTED lists further files the archive must hold, relative to its top folder.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${OUTPUT})
file(MAKE_DIRECTORY ${OUTPUT})
execute_process(COMMAND cpack --config ${BUILD}/CPackWindowsConfig.cmake -B ${OUTPUT}
                WORKING_DIRECTORY ${OUTPUT} RESULT_VARIABLE packed OUTPUT_VARIABLE log
                ERROR_VARIABLE log)
if(NOT packed EQUAL 0)
    message(FATAL_ERROR "cpack could not make the Windows archive:\n${log}")
endif()
set(archive ${OUTPUT}/qmt-effects-${VERSION}-windows.zip)
if(NOT EXISTS ${archive})
    message(FATAL_ERROR "cpack made no ${archive}:\n${log}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${archive} OUTPUT_VARIABLE listing
                RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
    message(FATAL_ERROR "${archive} cannot be read")
endif()
string(REPLACE "\n" ";" entries "${listing}")
set(top qmt-effects-${VERSION}-windows)
set(missing "")
foreach(file x64/Tarvik.dll x64/Ombrel.dll x64/Quisel.dll x64/plughost.exe x86/Tarvik.dll
             x86/Ombrel.dll x86/Quisel.dll x86/plughost.exe README.md LICENSE ${EXPECTED})
    if(NOT "${top}/${file}" IN_LIST entries)
        list(APPEND missing ${file})
    endif()
endforeach()
if(missing)
    message(FATAL_ERROR "the Windows archive holds no ${missing}; it holds:\n${listing}")
endif()
# Each folder holds its own machine's code: the PE header's machine field of each DLL and
# program unpacked (0x8664 x64, 0x14c x86); and stripped, as the installer's copies are: no
# symbols (the COFF header's count of them 0; the x86 strip leaves the table's pointer at the
# file's end).
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${archive} WORKING_DIRECTORY ${OUTPUT})
foreach(machine x64 x86)
    if(machine STREQUAL "x64")
        set(expected 6486)
    else()
        set(expected 4c01)
    endif()
    file(GLOB programs ${OUTPUT}/${top}/${machine}/*.dll ${OUTPUT}/${top}/${machine}/*.exe)
    foreach(program IN LISTS programs)
        file(READ ${program} offset_bytes OFFSET 60 LIMIT 4 HEX)
        # The PE header's offset, little-endian; its machine field follows the "PE\0\0".
        string(SUBSTRING ${offset_bytes} 0 2 b0)
        string(SUBSTRING ${offset_bytes} 2 2 b1)
        math(EXPR pe "0x${b1}${b0} + 4")
        file(READ ${program} field OFFSET ${pe} LIMIT 2 HEX)
        if(NOT field STREQUAL expected)
            message(FATAL_ERROR "${program} is not ${machine} code (machine field ${field})")
        endif()
        math(EXPR symbols "${pe} + 12")
        file(READ ${program} count OFFSET ${symbols} LIMIT 4 HEX)
        if(NOT count STREQUAL "00000000")
            message(FATAL_ERROR "${program} is not stripped (symbol count 0x${count}, little-endian)")
        endif()
    endforeach()
endforeach()
message(STATUS "${archive}:\n${listing}")
