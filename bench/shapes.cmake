# Crenellate and Roulette at their default parameters on a demo-like drawing and on long
# closed paths.
tarquel_benchmark(shapes_bench shapes_bench.cpp LIBS tarquel_crenellate tarquel_roulette tarquel_test_support)
