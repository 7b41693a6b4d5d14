# Straighten through the loaded plug-in on 1,000 selected paths: the host's share against the
# filter's own work.
tarquel_benchmark(plugin_bench plugin_bench.cpp LIBS tarquel_host tarquel_dialogs tarquel_filters tarquel_path_art
                  tarquel_test_support)
add_dependencies(plugin_bench tarquel_plugin)
target_compile_definitions(plugin_bench PRIVATE TARQUEL_PLUGIN_FILE="$<TARGET_FILE:tarquel_plugin>")
