# Tests of the components layer.
qtk_add_test(GradientRendererTest SOURCES GradientRendererTest.cpp support/LiteralGradient.cpp LIBS qtk_components)
