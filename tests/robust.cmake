# Robustness: geometry at the edges of 32 bits, and the fuzz corpus replayed as tests.
qtk_add_test(ExtremeValuesTest SOURCES ExtremeValuesTest.cpp LIBS qtk_components qtk_forms Qt6::Test)
