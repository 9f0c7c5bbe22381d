# Fails when a folder includes a header of a layer it must not reach: files (the file class,
# its error and the name lookup) knows nothing above it, kit nothing of the game files or the
# screens, records nothing of the console, and tidyup uses no part of the console kit. In
# caretaker, the journal knows nothing of the screens that call it, and the editors nothing
# of the command-line modes above them.
# Run as a script: cmake -DSOURCE_DIR=... -P check_layers.cmake
set(rules
    "files:kit/,records/,caretaker/,morvakia/,tidyup/"
    "kit:records/,caretaker/,morvakia/,tidyup/"
    "records:kit/,caretaker/,morvakia/,tidyup/"
    "tidyup:kit/,caretaker/,morvakia/"
    "caretaker/journal:caretaker/shell/,caretaker/characters/,caretaker/monsters/,caretaker/messages/,caretaker/modes/"
    "caretaker/shell:caretaker/modes/"
    "caretaker/characters:caretaker/modes/"
    "caretaker/monsters:caretaker/modes/"
    "caretaker/messages:caretaker/modes/")
set(faults "")
foreach(rule ${rules})
    string(REPLACE ":" ";" parts "${rule}")
    list(GET parts 0 folder)
    list(GET parts 1 forbidden)
    string(REPLACE "," ";" forbidden "${forbidden}")
    file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.h")
    foreach(source ${sources})
        file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line ${includes})
            foreach(prefix ${forbidden})
                if(line MATCHES "\"${prefix}")
                    file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
                    string(APPEND faults "  ${shown}: ${line}\n")
                endif()
            endforeach()
        endforeach()
    endforeach()
endforeach()
if(faults)
    message(FATAL_ERROR "A layer includes a header it must not reach:\n${faults}")
endif()
