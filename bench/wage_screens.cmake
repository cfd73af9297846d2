# bench-wage-screens: the wage records grid, the wage form and the wage picker on a large file.
personnel_add_bench(wage-screens personnel_personnel Qt6::Widgets)
