# Tests of the forms layer: the reader, the writer, forms and the application. The form
# files they read are compiled in as resources ":/res/NAME".
set(QTK_FORMS_TESTS ${CMAKE_CURRENT_LIST_DIR})
add_library(qtk_form_fixtures STATIC ${QTK_FORMS_TESTS}/FormFixtures.cpp)
target_link_libraries(qtk_form_fixtures PUBLIC qtk_forms)

set(QTK_FORM_TEST_DATA ${QTK_FORMS_TESTS}/data/TTESTFORM ${QTK_FORMS_TESTS}/data/CONTROLS)

foreach(t FormReaderTest FormWriterTest FormsTest)
  qtk_add_test(${t} SOURCES ${QTK_FORMS_TESTS}/${t}.cpp LIBS qtk_form_fixtures)
  qt_add_resources(${t} "${t}_data" PREFIX "/res" BASE ${QTK_FORMS_TESTS}/data FILES ${QTK_FORM_TEST_DATA})
endforeach()

# A program whose application object makes the QApplication, which a test process cannot be.
add_executable(AppFontProbe ${QTK_FORMS_TESTS}/support/AppFontProbe.cpp)
target_link_libraries(AppFontProbe PRIVATE qtk_form_fixtures)
target_include_directories(AppFontProbe PRIVATE ${QTK_FORMS_TESTS})
qt_add_resources(AppFontProbe "AppFontProbe_data" PREFIX "/res" BASE ${QTK_FORMS_TESTS}/data FILES ${QTK_FORM_TEST_DATA})
target_compile_definitions(FormsTest PRIVATE QTK_APP_FONT_PROBE="$<TARGET_FILE:AppFontProbe>")
add_dependencies(FormsTest AppFontProbe)
