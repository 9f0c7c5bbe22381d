# The probes the fault tests run under strace: the mail editor packing, and an editor making one
# change in place, as programs.
add_executable(mail_pack_probe ${CMAKE_CURRENT_LIST_DIR}/mail_pack_probe.cpp)
target_link_libraries(mail_pack_probe PRIVATE caretaker_screens)
add_executable(edit_probe ${CMAKE_CURRENT_LIST_DIR}/edit_probe.cpp)
target_link_libraries(edit_probe PRIVATE caretaker_screens)
if(TARGET caretaker_tests)
    add_dependencies(caretaker_tests mail_pack_probe edit_probe)
endif()
