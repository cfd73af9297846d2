# bench-query-screens: every query button of the three query screens on a large file.
add_executable(bench-query-screens ${CMAKE_CURRENT_LIST_DIR}/bench_query_screens.cpp)
target_link_libraries(bench-query-screens PRIVATE bench_support personnel_query Qt6::Widgets)
