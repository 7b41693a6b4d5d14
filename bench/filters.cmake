# Each filter core at its default parameters on a demo-like drawing and on long closed paths.
tarquel_benchmark(filters_bench filters_bench.cpp LIBS tarquel_filters tarquel_test_support)
