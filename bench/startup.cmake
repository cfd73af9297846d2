# bench-startup: process start to the grid painted, for Form1, frmgz and a bare window.
add_executable(bench-startup ${CMAKE_CURRENT_LIST_DIR}/bench_startup.cpp)
target_link_libraries(bench-startup PRIVATE bench_support personnel_personnel Qt6::Widgets)
