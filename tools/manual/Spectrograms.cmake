# The factory sounds' pictures: the demo phrase through each sound, loaded as the CLAP preset
# of its name, as sox draws its spectrogram; and the dry phrase's, to compare. A shipped effect's
# pictures go to OUT, an example's to EXAMPLES_OUT (the dry phrase's to both).
#   cmake -DPLUGHOST=... -DDEMOPHRASE=... -DSOX=... -DCLAP_DIR=... -DLIST=sounds.list
#         -DOUT=<html>/sounds -DEXAMPLES_OUT=<examples>/sounds -P Spectrograms.cmake
foreach(variable PLUGHOST DEMOPHRASE SOX CLAP_DIR LIST OUT EXAMPLES_OUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "Spectrograms.cmake needs -D${variable}=")
    endif()
endforeach()

file(MAKE_DIRECTORY ${OUT})
set(work ${OUT}/../../renders)
file(MAKE_DIRECTORY ${work})
set(phrase ${work}/phrase.wav)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
                    ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "${command}: ${output}")
    endif()
endfunction()

# 640 x 160 of spectrum, 0 to 22 kHz, 90 dB of range: the same for every picture.
function(spectrogram wav png title)
    run(${SOX} -V1 ${wav} -n remix - spectrogram -o ${png} -x 640 -y 161 -z 90 -t ${title})
endfunction()

run(${DEMOPHRASE} ${phrase})
spectrogram(${phrase} ${OUT}/phrase.png "The demo phrase, dry")
# The examples' pages, where there are any, show it too.
get_filename_component(examples ${EXAMPLES_OUT} DIRECTORY)
if(IS_DIRECTORY ${examples})
    file(MAKE_DIRECTORY ${EXAMPLES_OUT})
    file(COPY ${OUT}/phrase.png DESTINATION ${EXAMPLES_OUT})
endif()

file(STRINGS ${LIST} sounds)
foreach(line IN LISTS sounds)
    string(REPLACE "|" ";" fields "${line}")
    list(GET fields 0 plugin)
    list(GET fields 1 sound)
    list(GET fields 2 picture)
    list(GET fields 3 kind)
    set(folder ${OUT})
    if(kind STREQUAL "example")
        set(folder ${EXAMPLES_OUT})
        file(MAKE_DIRECTORY ${folder})
    endif()
    set(rendered ${work}/${picture}.wav)
    run(${PLUGHOST} render ${CLAP_DIR}/${plugin}.clap ${phrase} ${rendered} --preset
        "sound:${sound}")
    spectrogram(${rendered} ${folder}/${picture}.png "${plugin}: ${sound}")
    file(REMOVE ${rendered})
endforeach()
file(REMOVE_RECURSE ${work})
