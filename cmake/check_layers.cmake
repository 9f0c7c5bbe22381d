# Fails when a folder includes a header of a layer it must not reach: files (the file class,
# its error and the name lookup) knows nothing above it, kit nothing of the game files or the
# screens, records nothing of the console, and tidyup uses no part of the console kit. In
# caretaker, the widgets know no editor, the editors (characters, monsters, messages) know
# none of each other, the menu (shell) knows no command-line mode, and the modes know no
# editor; the journal knows nothing of the screens and modes that call it.
# Run as a script: cmake -DSOURCE_DIR=... -P check_layers.cmake
set(rules
    "files:kit/,records/,caretaker/,morvakia/,tidyup/"
    "kit:records/,caretaker/,morvakia/,tidyup/"
    "records:kit/,caretaker/,morvakia/,tidyup/"
    "tidyup:kit/,caretaker/,morvakia/"
    "caretaker/journal:caretaker/shell/,caretaker/characters/,caretaker/monsters/,caretaker/messages/,caretaker/modes/"
    "caretaker/widgets:caretaker/characters/,caretaker/monsters/,caretaker/messages/,caretaker/shell/,caretaker/modes/"
    "caretaker/characters:caretaker/monsters/,caretaker/messages/,caretaker/shell/,caretaker/modes/"
    "caretaker/monsters:caretaker/characters/,caretaker/messages/,caretaker/shell/,caretaker/modes/"
    "caretaker/messages:caretaker/characters/,caretaker/monsters/,caretaker/shell/,caretaker/modes/"
    "caretaker/shell:caretaker/modes/"
    "caretaker/modes:caretaker/characters/,caretaker/monsters/,caretaker/messages/")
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
