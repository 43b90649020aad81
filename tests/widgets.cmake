# Tests of the Qt widgets, their Designer plugin and the conversions between the suite's
# values and Qt's.
find_package(Qt6 REQUIRED COMPONENTS Test UiTools UiPlugin)
qtk_add_test(QtConvertTest SOURCES QtConvertTest.cpp LIBS qtk_graphics Qt6::Test)
qtk_add_test(QtkSwitchTest SOURCES QtkSwitchTest.cpp LIBS qtk_widgets Qt6::Test)
qtk_add_test(QtkRotatedLabelTest SOURCES QtkRotatedLabelTest.cpp LIBS qtk_widgets Qt6::Test)
qtk_add_test(QtkGradientTest SOURCES QtkGradientTest.cpp LIBS qtk_widgets Qt6::Test)
qtk_add_test(QtkSeeThroughTest SOURCES QtkSeeThroughTest.cpp LIBS qtk_widgets Qt6::Test)
qtk_add_test(QtkColorComboTest SOURCES QtkColorComboTest.cpp LIBS qtk_widgets Qt6::Test)
qtk_add_test(QtkWidgetsPluginTest SOURCES QtkWidgetsPluginTest.cpp LIBS qtk_widgets Qt6::Test Qt6::UiTools Qt6::UiPlugin)
target_compile_definitions(QtkWidgetsPluginTest PRIVATE QTK_PLUGIN_DIR="${PROJECT_BINARY_DIR}/plugins"
                                                        QTK_UI_FILE="${PROJECT_SOURCE_DIR}/examples/widgets.ui")
add_dependencies(QtkWidgetsPluginTest qtkwidgetsplugin)
# The example built by uic from a Designer form runs and draws its window.
if(TARGET qtk-widgets)
  add_test(NAME WidgetsExampleRuns COMMAND qtk-widgets --shot ${CMAKE_CURRENT_BINARY_DIR}/widgets-example.png)
  set_tests_properties(WidgetsExampleRuns PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()
