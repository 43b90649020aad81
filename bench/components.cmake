# Benchmarks of the components.
