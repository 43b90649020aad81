# Tests of the controls layer.
find_package(Qt6 REQUIRED COMPONENTS Test)
qtk_add_test(ControlsTest SOURCES ControlsTest.cpp LIBS qtk_controls Qt6::Test)
qtk_add_test(StdCtrlsTest SOURCES StdCtrlsTest.cpp LIBS qtk_controls Qt6::Test)
qtk_add_test(DialogsTest SOURCES DialogsTest.cpp LIBS qtk_controls Qt6::Test)
# Palettes: forms that follow the application palette, read through the application object.
qtk_add_test(PalettesTest SOURCES PalettesTest.cpp LIBS qtk_forms Qt6::Test)
qtk_add_test(DragDropTest SOURCES DragDropTest.cpp LIBS qtk_controls Qt6::Test)
qtk_add_test(MenusTest SOURCES MenusTest.cpp LIBS qtk_form_fixtures Qt6::Test)
target_include_directories(MenusTest PRIVATE ${CMAKE_CURRENT_LIST_DIR})
