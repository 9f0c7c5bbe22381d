# The probe the fault tests run under strace: morvakia's hand-back of pl2.dat as a program of
# its own.
add_executable(write_back_probe ${CMAKE_CURRENT_LIST_DIR}/write_back_probe.cpp)
target_link_libraries(write_back_probe PRIVATE morvakia_module)
if(TARGET morvakia_tests)
    add_dependencies(morvakia_tests write_back_probe)
endif()
target_include_directories(write_back_probe PRIVATE ${CMAKE_SOURCE_DIR}/tests)
