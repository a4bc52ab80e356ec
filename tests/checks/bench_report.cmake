# The benchmark runner: floors stopped at their time limit, set-ups that never end, and the verdicts on them,
# against a benchmark executable of known times.
find_package(benchmark REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

add_executable(time_limit_check checks/bench/time_limit_check.cpp)
set_target_properties(time_limit_check PROPERTIES AUTOMOC OFF)
target_include_directories(time_limit_check PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(time_limit_check PRIVATE benchmark::benchmark)

add_test(NAME bench.report COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/checks/bench/test_report.py)
set_tests_properties(bench.report PROPERTIES
  ENVIRONMENT "BENCH_REPORT=${PROJECT_SOURCE_DIR}/bench/report.py;TIME_LIMIT_CHECK=$<TARGET_FILE:time_limit_check>"
  TIMEOUT 300)
