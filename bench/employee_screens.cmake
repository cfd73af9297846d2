# bench-employee-screens: the employee list, the record form and the detail view on a large file.
personnel_add_bench(employee-screens personnel_personnel Qt6::Widgets)
