# Install rules and the Debian package. The programs go to bin/, the installation files that
# caretaker --init-game-dir copies into a game directory to share/orvane/, the nightly-run
# examples to share/orvane/examples/ and the manual pages to share/man/man1/.
include(GNUInstallDirs)

install(TARGETS caretaker morvakia tidyup RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(orvane_installation_files banner.ans ca.ans menu1.ans)
foreach(n RANGE 1 7)
    list(APPEND orvane_installation_files d0${n}.map)
endforeach()
list(TRANSFORM orvane_installation_files PREPEND ${PROJECT_SOURCE_DIR}/data/)
install(FILES ${orvane_installation_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/orvane)
install(FILES
    ${PROJECT_SOURCE_DIR}/data/orvane-tidyup@.service
    ${PROJECT_SOURCE_DIR}/data/orvane-tidyup@.timer
    ${PROJECT_SOURCE_DIR}/data/tidyup.crontab
    DESTINATION ${CMAKE_INSTALL_DATADIR}/orvane/examples)

install(FILES ${PROJECT_SOURCE_DIR}/man/caretaker.1 ${PROJECT_SOURCE_DIR}/man/morvakia.1
              ${PROJECT_SOURCE_DIR}/man/tidyup.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# cpack -G DEB in the build folder: orvane-companions_VERSION_ARCH.deb, its library
# dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvane-companions)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "sysop's editor, dungeon module and nightly maintenance for the Orvane door game")
set(CPACK_PACKAGE_DESCRIPTION
    "caretaker is the sysop's full-screen editor for the game's data files, morvakia an\n\
adventure the door game starts for one caller, and tidyup the board's nightly maintenance.")
set(CPACK_PACKAGE_CONTACT "Orvane companions <orvane-support@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
