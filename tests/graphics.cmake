# Tests of the graphics layer.
qtk_add_test(FontTest SOURCES FontTest.cpp LIBS qtk_graphics)
qtk_add_test(CanvasTextTest SOURCES CanvasTextTest.cpp LIBS qtk_graphics)
