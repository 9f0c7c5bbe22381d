# The probe the fault tests run under strace: remove_by_name as a program of its own.
add_executable(remove_probe ${CMAKE_CURRENT_LIST_DIR}/remove_probe.cpp)
target_link_libraries(remove_probe PRIVATE records)
if(TARGET records_tests)
    add_dependencies(records_tests remove_probe)
endif()
if(TARGET bench_rewrite)
    add_dependencies(bench_rewrite remove_probe tidyup)
endif()

# The probe of the replacement of a small file's contents (sysop.dat).
add_executable(replace_probe ${CMAKE_CURRENT_LIST_DIR}/replace_probe.cpp)
target_link_libraries(replace_probe PRIVATE records)
if(TARGET records_tests)
    add_dependencies(records_tests replace_probe)
endif()

# The probe of the race tests: a rewrite, an append or a record write as a program.
add_executable(record_probe ${CMAKE_CURRENT_LIST_DIR}/record_probe.cpp)
target_link_libraries(record_probe PRIVATE records)
foreach(t records_tests caretaker_tests)
    if(TARGET ${t})
        add_dependencies(${t} record_probe)
    endif()
endforeach()
