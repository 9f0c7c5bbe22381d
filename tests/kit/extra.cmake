# The probe program the terminal fault tests run on a pseudo-terminal.
add_executable(terminal_probe ${CMAKE_CURRENT_SOURCE_DIR}/kit/terminal_probe.cpp)
target_link_libraries(terminal_probe PRIVATE kit)
if(TARGET e2e_tests)
    add_dependencies(e2e_tests terminal_probe)
endif()
