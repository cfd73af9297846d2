personnel_add_bench(server personnel_data Qt6::Core)
# starts its own server with the tests' harness script
target_compile_definitions(bench-server PRIVATE SOURCE_DIR="${PROJECT_SOURCE_DIR}")
