# Robustness: geometry at the edges of 32 bits (the fuzz corpora are replayed from fuzz/).
qtk_add_test(ExtremeValuesTest SOURCES ExtremeValuesTest.cpp LIBS qtk_components qtk_forms Qt6::Test)
# write(read(write(read(f)))) == write(read(f)) for the suite's and the demo's classes.
qtk_add_test(FormRoundTripTest SOURCES FormRoundTripTest.cpp LIBS qtk_demo_form)
