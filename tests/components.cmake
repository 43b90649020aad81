# Tests of the components layer.
qtk_add_test(GradientRendererTest SOURCES GradientRendererTest.cpp support/LiteralGradient.cpp LIBS qtk_components)
# The pictures against the shapes again, split into 13 bands whatever the machine's CPUs.
add_test(NAME GradientRendererTest.ThirteenBands.OracleAndPaints
         COMMAND GradientRendererTest --gtest_filter=*GradientOracle*:GradientPaint.*:GradientDevicePixels.*)
set_tests_properties(GradientRendererTest.ThirteenBands.OracleAndPaints
                     PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTK_GRADIENT_THREADS=13")
qtk_add_test(QTK_qtkbaseTest SOURCES QTK_qtkbaseTest.cpp LIBS qtk_components)
qtk_add_test(QTK_RotLabTest SOURCES QTK_RotLabTest.cpp LIBS qtk_components qtk_forms Qt6::Test)
qtk_add_test(mainfrmTest SOURCES mainfrmTest.cpp LIBS qtk_demo_form Qt6::Test)
qtk_add_test(qtk-shotTest SOURCES qtk-shotTest.cpp LIBS qtk_shot_driver)
target_compile_definitions(qtk-shotTest PRIVATE QTK_SHOT_PATH="$<TARGET_FILE:qtk-shot>")
add_dependencies(qtk-shotTest qtk-shot)
find_package(PNG REQUIRED)
qtk_add_test(PngFileTest SOURCES PngFileTest.cpp LIBS qtk_png_file PNG::PNG)
qtk_add_test(QTK_gradflTest SOURCES QTK_gradflTest.cpp support/LiteralGradient.cpp LIBS qtk_components qtk_forms Qt6::Test)
qtk_add_test(QTK_onoffbutTest SOURCES QTK_onoffbutTest.cpp LIBS qtk_components qtk_forms Qt6::Test)
target_compile_definitions(QTK_onoffbutTest PRIVATE QTK_GLYPHS_PATH="$<TARGET_FILE:qtk-glyphs>"
                                                    QTK_GLYPHS_DIR="${PROJECT_SOURCE_DIR}/resources/glyphs")
add_dependencies(QTK_onoffbutTest qtk-glyphs)
qtk_add_test(QTK_ColselTest SOURCES QTK_ColselTest.cpp LIBS qtk_components qtk_forms Qt6::Test)
qtk_add_test(DemoOnXTest SOURCES DemoOnXTest.cpp LIBS Qt6::Core Qt6::Gui)
# The demo window whose application palette a test switches while it runs.
add_executable(DemoPaletteProbe support/DemoPaletteProbe.cpp)
target_link_libraries(DemoPaletteProbe PRIVATE qtk_demo_form)
target_compile_definitions(DemoOnXTest PRIVATE QTK_DEMO_PATH="$<TARGET_FILE:qtk-demo>"
                                               QTK_SHOT_PATH="$<TARGET_FILE:qtk-shot>"
                                               QTK_PALETTE_PROBE_PATH="$<TARGET_FILE:DemoPaletteProbe>")
add_dependencies(DemoOnXTest qtk-demo qtk-shot DemoPaletteProbe)
# The running demo read and worked over AT-SPI, as a screen reader does.
qtk_add_test(DemoAtSpiTest SOURCES DemoAtSpiTest.cpp LIBS Qt6::Core Qt6::Gui)
target_compile_definitions(DemoAtSpiTest PRIVATE QTK_DEMO_PATH="$<TARGET_FILE:qtk-demo>"
                                                 QTK_ATSPI_PROBE="${CMAKE_CURRENT_SOURCE_DIR}/support/atspi_probe.py")
add_dependencies(DemoAtSpiTest qtk-demo)
qtk_add_test(FormHostTest SOURCES FormHostTest.cpp LIBS qtk_demo_form Qt6::Test)
qtk_add_test(DevicePixelsTest SOURCES DevicePixelsTest.cpp LIBS qtk_demo_form Qt6::Test)
# Qt hands accessibility events on only while its platform says a reader listens (private API).
qtk_add_test(AccessibleTest SOURCES AccessibleTest.cpp LIBS qtk_demo_form Qt6::Test Qt6::GuiPrivate)
# Random sequences of the demo's actions through the headless driver; its settings
# (seed, length, time bound) are at the top of SoakTest.cpp.
add_executable(SoakTest SoakTest.cpp)
target_link_libraries(SoakTest PRIVATE qtk_shot_driver qtk_test_main)
add_test(NAME SoakTest COMMAND SoakTest)
set_tests_properties(SoakTest PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
qtk_add_test(CommonPropertiesTest SOURCES CommonPropertiesTest.cpp LIBS qtk_components qtk_forms Qt6::Test)
