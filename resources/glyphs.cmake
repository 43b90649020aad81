# The on/off button's glyph strips, drawn by tools/qtk-glyphs and found by name
# (":/res/CHECKBOX", ...). qtk_add_glyph_resources(TARGET) compiles them into TARGET; in a
# static build Qt's resource objects travel with the target's export.
function(qtk_add_glyph_resources target)
  set(strips)
  foreach(name CHECKBOX RADIOBUT SLIDETOPBOT SLIDELFTRGT COLSLIDETB COLSLIDELR LEDREDGREEN ARROWTR ARROWUD
               ARROWLR TRAFFICLGT BEVELEDLED SMILEYS SMILEYRG BULB BUTLAMP HDLEFT HDRIGHT
               USER1 USER2 USER3 USER4 USER5)
    set(strip ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/glyphs/${name}.bmp)
    set_source_files_properties(${strip} PROPERTIES QT_RESOURCE_ALIAS ${name})
    list(APPEND strips ${strip})
  endforeach()
  qt_add_resources(${target} "glyph_strips" PREFIX "/res"
                   FILES ${strips} OUTPUT_TARGETS resource_targets)
  if(resource_targets AND QTK_INSTALL)
    install(TARGETS ${resource_targets} EXPORT QtkSuiteTargets
            OBJECTS DESTINATION ${CMAKE_INSTALL_LIBDIR}/qtk-objects COMPONENT Development)
  endif()
endfunction()
