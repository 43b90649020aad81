# Application, forms, the form-file parser, reader and writer, and the form host widget.
target_sources(QtkPlatform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FormParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Forms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormHost.cpp
)
