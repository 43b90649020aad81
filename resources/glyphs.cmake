# The on/off button's glyph strips, drawn by tools/qtk-glyphs and found by name
# (":/res/CHECKBOX", ...), and the same at two and three device pixels to each pixel
# (":/res/CHECKBOX@2x", ":/res/CHECKBOX@3x"). qtk_add_glyph_resources(TARGET) compiles them
# into TARGET; in a static build Qt's resource objects travel with the target's export.
function(qtk_add_glyph_resources target)
  set(strips)
  set(larger)
  foreach(name CHECKBOX RADIOBUT SLIDETOPBOT SLIDELFTRGT COLSLIDETB COLSLIDELR LEDREDGREEN ARROWTR ARROWUD
               ARROWLR TRAFFICLGT BEVELEDLED SMILEYS SMILEYRG BULB BUTLAMP HDLEFT HDRIGHT
               USER1 USER2 USER3 USER4 USER5)
    set(strip ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/glyphs/${name}.bmp)
    set_source_files_properties(${strip} PROPERTIES QT_RESOURCE_ALIAS ${name})
    list(APPEND strips ${strip})
    foreach(scale 2 3)
      set(strip ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/glyphs/${name}@${scale}x.bmp)
      set_source_files_properties(${strip} PROPERTIES QT_RESOURCE_ALIAS ${name}@${scale}x)
      list(APPEND larger ${strip})
    endforeach()
  endforeach()
  # Stored as they are: every button unpacks its strip at start-up, and unpacking costs
  # more than the few kilobytes it saves. The larger strips, about ten times the bytes,
  # are unpacked only on screens that show them, and compressed.
  qt_add_resources(${target} "glyph_strips" PREFIX "/res"
                   FILES ${strips} OPTIONS --no-compress OUTPUT_TARGETS resource_targets)
  qt_add_resources(${target} "glyph_strips_larger" PREFIX "/res" FILES ${larger} OUTPUT_TARGETS larger_targets)
  list(APPEND resource_targets ${larger_targets})
  # Q_INIT_RESOURCE(glyph_strips) and Q_CLEANUP_RESOURCE(glyph_strips) stay callable from
  # programs that link the shared library.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/.rcc/qrc_glyph_strips.cpp
                              ${CMAKE_CURRENT_BINARY_DIR}/.rcc/qrc_glyph_strips_larger.cpp
                              PROPERTIES COMPILE_OPTIONS -fvisibility=default)
  if(resource_targets AND QTK_INSTALL)
    install(TARGETS ${resource_targets} EXPORT QtkSuiteTargets
            OBJECTS DESTINATION ${CMAKE_INSTALL_LIBDIR}/qtk-objects COMPONENT Development)
  endif()
endfunction()
