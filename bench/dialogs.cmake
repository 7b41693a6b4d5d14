# The live preview of each filter dialog through the loaded plug-in on 300 selected paths: the
# whole cycle, the host's share, the filter's work and its computing alone.
tarquel_benchmark(dialogs_bench dialogs_bench.cpp LIBS tarquel_host tarquel_dialogs tarquel_filters_apply
                  tarquel_crenellate_apply tarquel_roulette_dialog tarquel_test_support)
add_dependencies(dialogs_bench tarquel_plugin)
target_compile_definitions(dialogs_bench PRIVATE TARQUEL_PLUGIN_FILE="$<TARGET_FILE:tarquel_plugin>")
