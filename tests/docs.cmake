# The API reference builds without a warning (docs/Doxyfile fails on any).
find_program(QTK_DOXYGEN doxygen)
if(QTK_DOXYGEN)
  add_test(NAME ApiReference
           COMMAND sh -c "{ cat docs/Doxyfile; echo 'OUTPUT_DIRECTORY = ${CMAKE_CURRENT_BINARY_DIR}/api'; } | '${QTK_DOXYGEN}' -"
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endif()
