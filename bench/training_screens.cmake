# bench-training-screens: the training list, the training form and the training picker on a large file.
personnel_add_bench(training-screens personnel_personnel personnel_training Qt6::Widgets)
