# Each filter at its defaults through the loaded plug-in on a 300-path illustration of about
# 2,400 anchors, with the worker pool sized to the machine and with one thread.
tarquel_benchmark(live_preview_bench live_preview_bench.cpp LIBS tarquel_host tarquel_dialogs tarquel_test_support)
add_dependencies(live_preview_bench tarquel_plugin)
target_compile_definitions(live_preview_bench PRIVATE TARQUEL_PLUGIN_FILE="$<TARGET_FILE:tarquel_plugin>")
