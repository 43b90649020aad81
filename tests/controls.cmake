# Tests of the controls layer.
find_package(Qt6 REQUIRED COMPONENTS Test)
qtk_add_test(ControlsTest SOURCES ControlsTest.cpp LIBS qtk_controls Qt6::Test)
qtk_add_test(StdCtrlsTest SOURCES StdCtrlsTest.cpp LIBS qtk_controls Qt6::Test)
qtk_add_test(DialogsTest SOURCES DialogsTest.cpp LIBS qtk_controls Qt6::Test)
qtk_add_test(DragDropTest SOURCES DragDropTest.cpp LIBS qtk_controls Qt6::Test)
