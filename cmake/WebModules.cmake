# The web face's build (the wasm preset): the editors' glyph tables, drawn by a native tool,
# and each plug-in's two modules, <name>-processor.wasm and <name>-editor.wasm, in
# <build>/web/modules/.

# Binaryen's wasm-opt makes the editor module able to pause in a drag and go on at the next
# pointer event (asyncify).
find_program(QMT_WASM_OPT NAMES wasm-opt)
if(NOT QMT_WASM_OPT)
    message(FATAL_ERROR "No wasm-opt (Debian binaryen): the editor modules cannot be made")
endif()

# The native tools/glyphs program: given (the native build's fixture passes its own), or built
# here by a native build of it from this tree.
set(QMT_GLYPHTABLE "" CACHE FILEPATH "The native glyphtable program (built here when empty)")

# Memory is fixed: the page's views of it never detach. Pages of 64 KiB.
set(QMT_PROCESSOR_MEMORY 16777216)
set(QMT_EDITOR_MEMORY 67108864)

function(qmt_native_glyph_table output)
    if(QMT_GLYPHTABLE)
        set(tool ${QMT_GLYPHTABLE})
        set(depends ${QMT_GLYPHTABLE})
    else()
        include(ExternalProject)
        set(native ${CMAKE_BINARY_DIR}/native-tools)
        ExternalProject_Add(native_glyphtable
            SOURCE_DIR ${QMT_ROOT}
            BINARY_DIR ${native}
            CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DQMT_BUILD_TESTS=OFF -DQMT_BUILD_BENCH=OFF
            BUILD_COMMAND ${CMAKE_COMMAND} --build ${native} --target glyphtable
            INSTALL_COMMAND ""
            BUILD_ALWAYS ON
            BUILD_BYPRODUCTS ${native}/tools/glyphs/glyphtable)
        set(tool ${native}/tools/glyphs/glyphtable)
        set(depends native_glyphtable)
    endif()
    add_custom_command(OUTPUT ${output}
        COMMAND ${tool} ${output}
        DEPENDS ${depends}
        COMMENT "Drawing the editors' glyphs with the native faces"
        VERBATIM)
endfunction()

# The processor and editor modules of a plug-in from its core library.
function(qmt_add_web_modules name core)
    string(TOLOWER ${name} lower)
    set(web ${QMT_ROOT}/framework/effect/web)
    set(modules ${CMAKE_BINARY_DIR}/web/modules)
    set(NAME ${name})
    set(LOWER ${lower})
    qmt_effect_property(FOLDER ${name} FOLDER)

    set(KIND processor)
    set(WITH_EDITOR 0)
    configure_file(${web}/Entry.cpp.in ${CMAKE_CURRENT_BINARY_DIR}/WebProcessorEntry.cpp @ONLY)
    add_executable(${lower}-processor ${CMAKE_CURRENT_BINARY_DIR}/WebProcessorEntry.cpp
                   ${web}/ProcessorExports.cpp ${web}/NoExceptions.cpp)
    target_link_libraries(${lower}-processor PRIVATE ${core})
    target_link_options(${lower}-processor PRIVATE -Wl,--initial-memory=${QMT_PROCESSOR_MEMORY}
                        -Wl,--max-memory=${QMT_PROCESSOR_MEMORY} -Wl,--strip-all)
    set_target_properties(${lower}-processor PROPERTIES SUFFIX .wasm
                          RUNTIME_OUTPUT_DIRECTORY ${modules})
    project_warnings(${lower}-processor)

    set(KIND editor)
    set(WITH_EDITOR 1)
    configure_file(${web}/Entry.cpp.in ${CMAKE_CURRENT_BINARY_DIR}/WebEditorEntry.cpp @ONLY)
    add_executable(${lower}-editor-linked ${CMAKE_CURRENT_BINARY_DIR}/WebEditorEntry.cpp
                   ${web}/EditorExports.cpp ${web}/NoExceptions.cpp)
    target_link_libraries(${lower}-editor-linked PRIVATE ${core})
    target_link_options(${lower}-editor-linked PRIVATE -Wl,--initial-memory=${QMT_EDITOR_MEMORY}
                        -Wl,--max-memory=${QMT_EDITOR_MEMORY} -Wl,-z,stack-size=1048576
                        -Wl,--strip-all)
    set_target_properties(${lower}-editor-linked PROPERTIES SUFFIX .wasm)
    project_warnings(${lower}-editor-linked)
    # A drag waits in the module for the next pointer event: the wait (the system's sleep)
    # unwinds to the page and the next event rewinds into it.
    set(editor ${modules}/${lower}-editor.wasm)
    add_custom_command(OUTPUT ${editor}
        COMMAND ${QMT_WASM_OPT} $<TARGET_FILE:${lower}-editor-linked> --enable-simd
                --enable-bulk-memory --enable-nontrapping-float-to-int --enable-sign-ext
                --enable-mutable-globals --asyncify
                --pass-arg=asyncify-imports@wasi_snapshot_preview1.poll_oneoff -O2 -o ${editor}
        DEPENDS ${lower}-editor-linked
        COMMENT "Letting ${name}'s editor module pause in a drag"
        VERBATIM)
    add_custom_target(${lower}-editor ALL DEPENDS ${editor})
endfunction()

# The page's list of the effects, beside their modules: <build>/web/modules/effects.json, an
# array of {"name", "id" (the lower-case name, the modules' and the address's), "summary",
# "shipped"} in the list's order (cmake/EffectList.cmake). scripts/web keeps the shipped ones
# for the public site. A summary is plain text without quotes or backslashes (add_plugin
# checks), so it goes into the JSON as it is.
function(qmt_write_web_effect_list)
    qmt_effects(names)
    set(body "")
    set(separator "")
    foreach(name IN LISTS names)
        qmt_effect_property(lower ${name} LOWER)
        qmt_effect_property(summary ${name} SUMMARY)
        qmt_effect_property(shipped ${name} FLAG)
        string(APPEND body "${separator}  {\"name\": \"${name}\", \"id\": \"${lower}\", "
                           "\"summary\": \"${summary}\", \"shipped\": ${shipped}}")
        set(separator ",\n")
    endforeach()
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/web/modules/effects.json CONTENT "[\n${body}\n]\n"
         @ONLY)
endfunction()
