# Benchmarks of the components.
qtk_add_bench(GradientBench
  SOURCES GradientBench.cpp ${PROJECT_SOURCE_DIR}/tests/support/LiteralGradient.cpp
  LIBS qtk_components Qt6::Gui)
target_include_directories(GradientBench PRIVATE ${PROJECT_SOURCE_DIR}/tests/support ${CMAKE_CURRENT_SOURCE_DIR})
qtk_add_bench(OnOffButBench SOURCES OnOffButBench.cpp LIBS qtk_components Qt6::Widgets)
target_include_directories(OnOffButBench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
qtk_add_bench(ColselBench SOURCES ColselBench.cpp LIBS qtk_components Qt6::Widgets)
qtk_add_bench(InteractionBench SOURCES InteractionBench.cpp LIBS qtk_demo_form qtk_components Qt6::Widgets Qt6::Test)
target_include_directories(InteractionBench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/demo)
add_executable(HelloQt HelloQt.cpp)
target_link_libraries(HelloQt PRIVATE Qt6::Widgets)
target_include_directories(HelloQt PRIVATE ${PROJECT_SOURCE_DIR}/demo)
qtk_add_bench(RepaintBench SOURCES RepaintBench.cpp LIBS qtk_demo_form qtk_components Qt6::Widgets)
target_include_directories(RepaintBench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/demo)
qtk_add_bench(ManyButtonsBench SOURCES ManyButtonsBench.cpp LIBS qtk_components Qt6::Widgets Qt6::Test)
target_include_directories(ManyButtonsBench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
qtk_add_bench(WidgetsBench SOURCES WidgetsBench.cpp LIBS qtk_widgets Qt6::Widgets Qt6::Test)
target_include_directories(WidgetsBench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
