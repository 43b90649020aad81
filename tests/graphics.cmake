# Tests of the graphics layer.
qtk_add_test(FontTest SOURCES FontTest.cpp LIBS qtk_graphics)
qtk_add_test(CanvasTextTest SOURCES CanvasTextTest.cpp LIBS qtk_graphics)
qtk_add_test(ColorsTest SOURCES ColorsTest.cpp LIBS qtk_graphics)
qtk_add_test(NumericsTest SOURCES NumericsTest.cpp LIBS qtk_graphics)
qtk_add_test(RasterTest SOURCES RasterTest.cpp LIBS qtk_graphics)
qtk_add_test(CanvasTest SOURCES CanvasTest.cpp LIBS qtk_graphics)
qtk_add_test(BitmapTest SOURCES BitmapTest.cpp LIBS qtk_graphics)
# Resources the bitmap test loads by name.
set_source_files_properties(data/graphics/checker.bmp PROPERTIES QT_RESOURCE_ALIAS TESTCHECKER)
set_source_files_properties(data/graphics/not-a-bitmap.txt PROPERTIES QT_RESOURCE_ALIAS TESTNOTBITMAP)
qt_add_resources(BitmapTest "bitmap_test_resources" PREFIX "/res"
  FILES data/graphics/checker.bmp data/graphics/not-a-bitmap.txt)
