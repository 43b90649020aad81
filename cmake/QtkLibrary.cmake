# Helpers for the suite's two installed libraries (Qtk::Platform, Qtk::Components).
include(GenerateExportHeader)

# Where the build tree shows the public headers as consumers see them: <qtk/NAME.h>.
set(QTK_BUILD_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)

# qtk_add_library(TARGET EXPORT_NAME NAME PRIVATE_INCLUDES dir ... HEADERS h ...)
# Shared unless QTK_BUILD_SHARED is off; exported as Qtk::NAME. Users include the public
# headers as <qtk/NAME.h>; the sources keep including each other by bare name.
function(qtk_add_library target)
  cmake_parse_arguments(L "" "EXPORT_NAME" "PRIVATE_INCLUDES;HEADERS" ${ARGN})
  string(TOLOWER "${L_EXPORT_NAME}" lower)
  set_target_properties(${target} PROPERTIES
    EXPORT_NAME ${L_EXPORT_NAME}
    OUTPUT_NAME qtk${lower}
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    POSITION_INDEPENDENT_CODE ON
    # Only what the headers mark with QTK_..._EXPORT is the library's interface.
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  # Calls inside a library go straight to its own functions instead of through a table that
  # the dynamic linker fills symbol by symbol at every start.
  if(QTK_BUILD_SHARED)
    target_compile_options(${target} PRIVATE -fno-semantic-interposition)
    target_link_options(${target} PRIVATE -Wl,-Bsymbolic-functions -Wl,-O1 -Wl,--as-needed)
  endif()
  add_library(Qtk::${L_EXPORT_NAME} ALIAS ${target})
  target_compile_features(${target} PUBLIC cxx_std_20)

  # qtk_platform_export.h / qtk_components_export.h with QTK_PLATFORM_EXPORT / QTK_COMPONENTS_EXPORT.
  string(TOUPPER "${L_EXPORT_NAME}" upper)
  set(export_header ${QTK_BUILD_INCLUDE_DIR}/qtk/qtk_${lower}_export.h)
  generate_export_header(${target} BASE_NAME QTK_${upper} EXPORT_FILE_NAME ${export_header})
  if(NOT QTK_BUILD_SHARED)
    target_compile_definitions(${target} PUBLIC QTK_${upper}_STATIC_DEFINE)
  endif()

  target_include_directories(${target}
    PUBLIC $<BUILD_INTERFACE:${QTK_BUILD_INCLUDE_DIR}> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
    PRIVATE ${L_PRIVATE_INCLUDES} ${QTK_BUILD_INCLUDE_DIR}/qtk)

  # The build tree's <qtk/...> folder links to the sources, so edits need no reconfigure.
  file(MAKE_DIRECTORY ${QTK_BUILD_INCLUDE_DIR}/qtk)
  foreach(h ${L_HEADERS})
    get_filename_component(abs ${h} ABSOLUTE)
    get_filename_component(name ${h} NAME)
    file(CREATE_LINK ${abs} ${QTK_BUILD_INCLUDE_DIR}/qtk/${name} COPY_ON_ERROR SYMBOLIC)
    list(APPEND installed ${abs})
  endforeach()
  if(QTK_INSTALL)
    install(FILES ${installed} ${export_header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qtk COMPONENT Development)
    install(TARGETS ${target} EXPORT QtkSuiteTargets
      RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
      LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development
      ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
  endif()
endfunction()

# For the suite's own tests, benchmarks, tools and demo: a library target plus the source
# folders, so that they include the headers by bare name as the sources do.
function(qtk_add_internal_target name)
  cmake_parse_arguments(I "" "" "LIBS;INCLUDES" ${ARGN})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${I_LIBS})
  target_include_directories(${name} INTERFACE ${I_INCLUDES} ${QTK_BUILD_INCLUDE_DIR}/qtk)
endfunction()
