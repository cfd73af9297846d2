# bench-reports: the full employee listing to PDF against a floor of the same texts drawn by
# QPdfWriter alone, and the preview's first page on a long and a short report.
add_executable(bench-reports ${CMAKE_CURRENT_LIST_DIR}/bench_reports.cpp)
target_link_libraries(bench-reports PRIVATE bench_support personnel_reports Qt6::Widgets)
