# Start-up of the window: build/shell_startup_bench (offscreen unless QT_QPA_PLATFORM says).
add_dirpad_bench(shell_startup_bench SOURCES shell_startup_bench.cpp QT)
target_link_libraries(shell_startup_bench PRIVATE Qt6::Test)
# Start-up of the real program under an X server, as a user waits for it: bench/startup.sh.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(XCB QUIET IMPORTED_TARGET xcb)
endif()
if(XCB_FOUND)
  add_executable(launch_timer launch_timer.cpp)
  dirpad_warnings(launch_timer)
  target_link_libraries(launch_timer PRIVATE PkgConfig::XCB)
endif()
