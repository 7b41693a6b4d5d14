# Memory and time of large drawings: the peak memory of `tarquel run reverse-path` on a million
# small paths, and of reading drawings, per byte of the drawing. It counts every allocation of
# its own process (malloc_usable_size) and times the tool as a child process: Linux only.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  find_package(pugixml CONFIG REQUIRED)
  add_executable(scale_memory_bench scale_memory_bench.cpp)
  target_link_libraries(scale_memory_bench PRIVATE tarquel_host pugixml::pugixml benchmark::benchmark)
  add_dependencies(scale_memory_bench tarquel tarquel_plugin)
  target_compile_definitions(scale_memory_bench PRIVATE TARQUEL_PROGRAM="$<TARGET_FILE:tarquel>"
                             TARQUEL_CORPUS="${CMAKE_SOURCE_DIR}/tests/svg/fixtures")
endif()
