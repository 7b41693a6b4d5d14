# Loading and saving a large SVG document; reading entity-heavy and .svgz drawings, and refusing
# bombs of both.
tarquel_benchmark(svg_bench svg_bench.cpp LIBS tarquel_svg)
