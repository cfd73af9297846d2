# bench-training-screens: the training list, the training form and the training picker on a large file.
add_executable(bench-training-screens ${CMAKE_CURRENT_LIST_DIR}/bench_training_screens.cpp)
target_link_libraries(bench-training-screens PRIVATE bench_support personnel_personnel personnel_training Qt6::Widgets)
