# The open that the internal-error tests preload into a program: it throws a programming
# fault on opening the file they name.
add_library(fault_open MODULE ${CMAKE_CURRENT_LIST_DIR}/fault_open.cpp)
target_link_libraries(fault_open PRIVATE ${CMAKE_DL_LIBS})
if(TARGET e2e_tests)
    add_dependencies(e2e_tests fault_open)
    target_compile_definitions(e2e_tests PRIVATE ORVANE_FAULT_OPEN="$<TARGET_FILE:fault_open>")
endif()
