# Writes a C++ source that holds BMP files and a function that registers them as the library's
# bitmap resources, for builds without a resource compiler.
#
#   cmake -DOUTPUT=<file.cpp> -DFUNCTION=<name> -DBITMAPS=|<id>=<file>|... [-DEMBED=ON]
#         -P EmbedBitmaps.cmake
#
# The function has the signature void <name>(HINSTANCE module); a qualified name
# (space::name) is defined in that namespace.
#
# The assembler takes the files in whole (.incbin) instead of the compiler reading them as
# arrays of numbers: the editors' bitmaps at every scale come to several megabytes a plug-in,
# which as array text would take seconds and hundreds of megabytes to write and to compile.
# For a target whose assembler has no such directive (WebAssembly), EMBED=ON has the
# compiler take them in whole instead, through #embed (clang). The source names each file's
# SHA-256, so it changes (and a compiler cache sees a new
# source) whenever a bitmap does, though the assembler reads the file itself.
foreach(variable OUTPUT FUNCTION BITMAPS)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "EmbedBitmaps: ${variable} is not set")
    endif()
endforeach()

# A qualified FUNCTION (plugins::register<Name>Bitmaps) is defined in its namespace.
set(open_namespace "")
set(close_namespace "")
set(function "${FUNCTION}")
if(FUNCTION MATCHES "^(.+)::([^:]+)$")
    set(open_namespace "namespace ${CMAKE_MATCH_1} {\n\n")
    set(close_namespace "\n} // namespace ${CMAKE_MATCH_1}\n")
    set(function "${CMAKE_MATCH_2}")
endif()
# The data's symbols are hidden, but several plug-ins' cores may be linked into one program
# (tools, tests): the function's full name makes them unique.
string(REGEX REPLACE "[^A-Za-z0-9_]" "_" prefix "qmt_bitmap_${FUNCTION}")

string(REPLACE "|" ";" BITMAPS "${BITMAPS}")
set(assembly "")
set(arrays "")
set(declarations "")
set(calls "")
foreach(entry ${BITMAPS})
    string(FIND "${entry}" "=" split)
    string(SUBSTRING "${entry}" 0 ${split} id)
    math(EXPR start "${split} + 1")
    string(SUBSTRING "${entry}" ${start} -1 path)
    if(NOT id MATCHES "^[0-9]+$")
        message(FATAL_ERROR "EmbedBitmaps: ${id} is not a resource number")
    endif()
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "EmbedBitmaps: ${path} does not exist")
    endif()
    file(SIZE "${path}" size)
    file(SHA256 "${path}" digest)
    get_filename_component(name "${path}" NAME)
    # The path inside an assembler string inside a C++ string: backslashes and quotes escaped
    # for both.
    string(REPLACE "\\" "\\\\\\\\" quoted "${path}")
    string(REPLACE "\"" "\\\\\\\"" quoted "${quoted}")
    set(symbol "${prefix}_${id}")
    string(APPEND assembly
           "    \"    .balign 4\\n\"\n"
           "    \"${symbol}:\\n\"\n"
           "    \"    .incbin \\\"${quoted}\\\"\\n\"\n"
           "    \"${symbol}_end:\\n\"\n"
           "    \"    # ${name}, ${size} bytes, SHA-256 ${digest}\\n\"\n")
    string(APPEND declarations
           "extern const unsigned char ${symbol}[];\nextern const unsigned char ${symbol}_end[];\n")
    if(EMBED)
        string(REPLACE "\\" "\\\\" embedded "${path}")
        string(REPLACE "\"" "\\\"" embedded "${embedded}")
        string(APPEND arrays
               "// ${name}, ${size} bytes, SHA-256 ${digest}\n"
               "alignas(4) const unsigned char ${symbol}[] = {\n#embed \"${embedded}\"\n};\n")
        string(APPEND calls
               "    registerBuiltInBitmapResource(module, ${id}, ${symbol}, sizeof ${symbol});\n")
    else()
        string(APPEND calls
               "    registerBuiltInBitmapResource(module, ${id}, ${symbol},\n"
               "                                  static_cast<std::size_t>(${symbol}_end - ${symbol}));\n")
    endif()
endforeach()

if(EMBED)
    set(content "// Generated at build time from the plug-in's BMP files; edit those, not this.
#include \"platform/Resources.h\"

#include <cstddef>

#pragma clang diagnostic ignored \"-Wc23-extensions\"

namespace {

${arrays}
} // namespace

${open_namespace}void ${function}(HINSTANCE module) {
${calls}}
${close_namespace}")
else()
set(content "// Generated at build time from the plug-in's BMP files; edit those, not this.
#include \"platform/Resources.h\"

#include <cstddef>

// The files, read in by the assembler into the library's read-only data.
asm(\"    .pushsection .rodata\\n\"
${assembly}    \"    .popsection\\n\");

extern \"C\" {
#pragma GCC visibility push(hidden)
${declarations}#pragma GCC visibility pop
}

${open_namespace}void ${function}(HINSTANCE module) {
${calls}}
${close_namespace}")
endif()

# Written even when it has not changed: the build runs this when a bitmap is newer than the
# output, and an output left older would have it run again on every build. Compiling it again
# costs next to nothing (and a compiler cache finds the same source).
file(WRITE "${OUTPUT}" "${content}")
