# The icon: drawn once as an SVG, rendered to the PNG sizes of the hicolor theme, built into the
# window library (the window's icon) and installed with the desktop entry.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(CADRIMO_ICON_SVG ${CMAKE_CURRENT_SOURCE_DIR}/icons/cadrimo.svg)
set(CADRIMO_ICON_SIZES 16 24 32 48 64 128 256)
set(icon_root ${CMAKE_CURRENT_BINARY_DIR}/icons)

set(icon_pngs)
foreach(size IN LISTS CADRIMO_ICON_SIZES)
    set(dir hicolor/${size}x${size}/apps)
    set(png ${icon_root}/${dir}/cadrimo.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_root}/${dir}
        COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${png}
                ${CADRIMO_ICON_SVG}
        DEPENDS ${CADRIMO_ICON_SVG}
        COMMENT "Rendering the ${size}x${size} icon"
        VERBATIM)
    list(APPEND icon_pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/${dir} COMPONENT window)
endforeach()
install(FILES ${CADRIMO_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    COMPONENT window)

qt_add_resources(cadrimo_ui cadrimo_icons PREFIX /icons BASE ${icon_root} FILES ${icon_pngs})
