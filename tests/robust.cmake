# Robustness: geometry at the edges of 32 bits (the fuzz corpora are replayed from fuzz/).
qtk_add_test(ExtremeValuesTest SOURCES ExtremeValuesTest.cpp LIBS qtk_components qtk_forms Qt6::Test)
