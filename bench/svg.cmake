# Loading and saving a large SVG document.
tarquel_benchmark(svg_bench svg_bench.cpp LIBS tarquel_svg)
