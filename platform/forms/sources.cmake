# Application, forms, and the form-file parser, reader and writer.
add_library(qtk_forms STATIC
  forms/FormParser.cpp
  forms/FormReader.cpp
  forms/FormWriter.cpp
  forms/Forms.cpp
)
target_include_directories(qtk_forms PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/forms)
target_link_libraries(qtk_forms PUBLIC qtk_controls Qt6::Widgets)
