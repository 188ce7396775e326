# Copies the plug-in libraries in FILES into ~/.vst and the CLAP plug-ins in CLAP_FILES into
# ~/.clap, making the folders if needed.
#   cmake -DFILES="|a.so|b.so" -DCLAP_FILES="|a.clap" -P InstallUser.cmake
if("$ENV{HOME}" STREQUAL "")
    message(FATAL_ERROR "install-user: HOME is not set")
endif()

# Copies the "|"-separated files into the folder below HOME.
function(copy_into folder files)
    set(folder "$ENV{HOME}/${folder}")
    string(REPLACE "|" ";" libraries "${files}")
    foreach(library IN LISTS libraries)
        if(library STREQUAL "")
            continue()
        endif()
        file(MAKE_DIRECTORY "${folder}")
        get_filename_component(name "${library}" NAME)
        file(COPY_FILE "${library}" "${folder}/${name}" ONLY_IF_DIFFERENT)
        message(STATUS "Installed: ${folder}/${name}")
    endforeach()
endfunction()

copy_into(.vst "${FILES}")
copy_into(.clap "${CLAP_FILES}")
