# Benchmarks of the graphics core.
qtk_add_bench(TextBench SOURCES TextBench.cpp LIBS qtk_graphics Qt6::Gui)
