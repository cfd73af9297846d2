# bench-employee-screens: the employee list, the record form and the detail view on a large file.
add_executable(bench-employee-screens ${CMAKE_CURRENT_LIST_DIR}/bench_employee_screens.cpp)
target_link_libraries(bench-employee-screens PRIVATE bench_support personnel_personnel Qt6::Widgets)
