add_dirpad_test(mountinfo_test SOURCES platform/mountinfo_test.cpp)
add_dirpad_test(volumes_test SOURCES platform/volumes_test.cpp)
add_dirpad_test(drive_list_test SOURCES navigator/drive_list_test.cpp)
add_dirpad_test(drive_combo_box_test SOURCES ui/drive_combo_box_test.cpp QT)
