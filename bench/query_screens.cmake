# bench-query-screens: every query button of the three query screens on a large file.
personnel_add_bench(query-screens personnel_query Qt6::Widgets)
