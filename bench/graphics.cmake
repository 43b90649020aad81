# Benchmarks of the graphics core.
