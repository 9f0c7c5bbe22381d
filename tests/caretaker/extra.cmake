# The probe the mail pack fault test runs under strace: the mail editor packing, as a program.
add_executable(mail_pack_probe ${CMAKE_CURRENT_LIST_DIR}/mail_pack_probe.cpp)
target_link_libraries(mail_pack_probe PRIVATE caretaker_screens)
if(TARGET caretaker_tests)
    add_dependencies(caretaker_tests mail_pack_probe)
endif()
