# bench-startup: process start to the grid painted, for Form1, frmgz, Form9, Form13, the login window and a bare window.
add_executable(bench-startup ${CMAKE_CURRENT_LIST_DIR}/bench_startup.cpp)
target_link_libraries(bench-startup PRIVATE bench_support personnel_shell Qt6::Widgets)
