# Benchmarks of the graphics core.
qtk_add_bench(TextBench SOURCES TextBench.cpp LIBS qtk_graphics Qt6::Gui)
qtk_add_bench(qtk_bench_graphics SOURCES GraphicsBench.cpp LIBS qtk_graphics)
