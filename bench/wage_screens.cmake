# bench-wage-screens: the wage records grid, the wage form and the wage picker on a large file.
add_executable(bench-wage-screens ${CMAKE_CURRENT_LIST_DIR}/bench_wage_screens.cpp)
target_link_libraries(bench-wage-screens PRIVATE bench_support personnel_personnel Qt6::Widgets)
