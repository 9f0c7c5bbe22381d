# Install rules and the Debian package. The programs go to bin/, the installation files that
# caretaker --init-game-dir copies into a game directory to share/orvane/, the nightly-run
# examples to share/orvane/examples/ (the package's units to lib/systemd/system/), the manual pages to share/man/man1/ and the changelog and
# copyright to share/doc/orvane-companions/.
include(GNUInstallDirs)

install(TARGETS caretaker morvakia tidyup RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (cpack strips) also drops the sections Debian's own strip drops: the
# compilers' .comment and the .note of no use at run time.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(program caretaker morvakia tidyup)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                --remove-section=.note
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()")

set(orvane_installation_files banner.ans ca.ans menu1.ans)
foreach(n RANGE 1 7)
    list(APPEND orvane_installation_files d0${n}.map)
endforeach()
list(TRANSFORM orvane_installation_files PREPEND ${PROJECT_SOURCE_DIR}/data/)
install(FILES ${orvane_installation_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/orvane)
install(FILES ${PROJECT_SOURCE_DIR}/data/tidyup.crontab
        DESTINATION ${CMAKE_INSTALL_DATADIR}/orvane/examples)
# The nightly units: a plain install puts them among the examples, for the sysop to copy to
# /etc/systemd/system; the package puts them in the system unit folder, where systemctl finds
# them (disabled, as the package enables nothing).
set(ORVANE_SYSTEMD_UNIT_DIR lib/systemd/system CACHE STRING
    "Where the package puts the nightly units, below the prefix")
mark_as_advanced(ORVANE_SYSTEMD_UNIT_DIR)
set(orvane_units ${PROJECT_SOURCE_DIR}/data/orvane-tidyup@.service
                 ${PROJECT_SOURCE_DIR}/data/orvane-tidyup@.timer)
install(FILES ${orvane_units} DESTINATION ${CMAKE_INSTALL_DATADIR}/orvane/examples
        COMPONENT unit_examples)
install(FILES ${orvane_units} DESTINATION ${ORVANE_SYSTEMD_UNIT_DIR}
        COMPONENT system_units EXCLUDE_FROM_ALL)

# The manual pages and the changelog are installed gzip-compressed (without a time stamp, so
# the package is reproducible), as Debian keeps them; the licence goes beside the changelog in
# Debian's machine-readable copyright format.
find_program(ORVANE_GZIP gzip REQUIRED)
mark_as_advanced(ORVANE_GZIP)
set(orvane_compressed)
foreach(source man/caretaker.1 man/morvakia.1 man/tidyup.1 packaging/changelog)
    get_filename_component(name ${source} NAME)
    set(compressed ${CMAKE_BINARY_DIR}/compressed/${name}.gz)
    add_custom_command(OUTPUT ${compressed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/compressed
        COMMAND ${ORVANE_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/${source} > ${compressed}
        DEPENDS ${PROJECT_SOURCE_DIR}/${source} VERBATIM)
    list(APPEND orvane_compressed ${compressed})
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${orvane_compressed})
list(POP_BACK orvane_compressed orvane_changelog)
install(FILES ${orvane_compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${orvane_changelog} ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvane-companions)

# cpack -G DEB in the build folder: orvane-companions_VERSION_ARCH.deb, its library
# dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvane-companions)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "sysop's editor, dungeon module and nightly maintenance for the Orvane door game")
# Debian wants the lines of the extended description under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "caretaker is the sysop's full-screen editor for the game's data files,\n\
morvakia an adventure the door game starts for one caller, and tidyup\n\
the board's nightly maintenance.")
set(CPACK_PACKAGE_CONTACT "Orvane companions <orvane-support@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# misc: caretaker and tidyup are a sysop's tools, and the door game starts morvakia by its
# path, so the programs stay in bin/ rather than where Debian puts games.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The package: everything but the unit examples, and the units in the system unit folder.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/"
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};system_units;/")
include(CPack)
