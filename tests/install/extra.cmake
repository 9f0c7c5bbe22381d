# The installation: install rules, --init-game-dir from an installed tree, the manual pages,
# the Debian package and the nightly-run units. Tools missing on this machine skip their test.
find_program(ORVANE_GROFF groff)
find_program(ORVANE_DPKG dpkg)
find_program(ORVANE_DPKG_DEB dpkg-deb)
find_program(ORVANE_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(ORVANE_SYSTEMD_ANALYZE systemd-analyze)
find_program(ORVANE_LINTIAN lintian)
mark_as_advanced(ORVANE_GROFF ORVANE_DPKG ORVANE_DPKG_DEB ORVANE_DPKG_SHLIBDEPS ORVANE_SYSTEMD_ANALYZE
                 ORVANE_LINTIAN)

add_executable(install_tests ${CMAKE_CURRENT_LIST_DIR}/test_install.cpp)
target_link_libraries(install_tests PRIVATE test_util GTest::gtest GTest::gtest_main)
add_dependencies(install_tests caretaker morvakia tidyup)
target_compile_definitions(install_tests PRIVATE
    ORVANE_BUILD_DIR="${CMAKE_BINARY_DIR}"
    ORVANE_HARDENED=${ORVANE_HARDENED}
    ORVANE_CMAKE="${CMAKE_COMMAND}"
    ORVANE_CPACK="${CMAKE_CPACK_COMMAND}"
    ORVANE_GROFF="$<$<BOOL:${ORVANE_GROFF}>:${ORVANE_GROFF}>"
    ORVANE_DPKG="$<$<BOOL:${ORVANE_DPKG}>:${ORVANE_DPKG}>"
    ORVANE_DPKG_DEB="$<$<BOOL:${ORVANE_DPKG_DEB}>:${ORVANE_DPKG_DEB}>"
    ORVANE_DPKG_SHLIBDEPS="$<$<BOOL:${ORVANE_DPKG_SHLIBDEPS}>:${ORVANE_DPKG_SHLIBDEPS}>"
    ORVANE_SYSTEMD_ANALYZE="$<$<BOOL:${ORVANE_SYSTEMD_ANALYZE}>:${ORVANE_SYSTEMD_ANALYZE}>"
    ORVANE_LINTIAN="$<$<BOOL:${ORVANE_LINTIAN}>:${ORVANE_LINTIAN}>")
# cmake --install and cpack both read the build tree and write its install manifest: one at a
# time.
gtest_discover_tests(install_tests DISCOVERY_TIMEOUT 60
    PROPERTIES RESOURCE_LOCK orvane_build_tree TIMEOUT ${ORVANE_TEST_TIMEOUT})
