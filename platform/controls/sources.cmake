# The controls layer: component model on Qt widgets, paint cycle, input, standard controls, dialogs.
add_library(qtk_controls STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StdCtrls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Dialogs.cpp
)
target_include_directories(qtk_controls PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qtk_controls PUBLIC qtk_graphics Qt6::Widgets)
