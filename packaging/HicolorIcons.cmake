# The icon in the hicolor theme: the SVG as drawn, and PNGs rendered from it
# when building, so the bitmaps can never fall out of step with the drawing and
# no binary copies live in the repository.
set(icon_source ${PROJECT_SOURCE_DIR}/ui/icons/octets.svg)
set(icon_theme_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

install(FILES ${icon_source}
    DESTINATION ${icon_theme_dir}/scalable/apps
    RENAME ${OCTETS_APP_ID}.svg
    COMPONENT ${component})

find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(rendered_icons)
foreach(size IN ITEMS 16 32 48 64 128 256)
    set(size_dir ${size}x${size}/apps)
    set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size_dir}/${OCTETS_APP_ID}.png)
    add_custom_command(
        OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size_dir}
        COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${icon_source}
        DEPENDS ${icon_source}
        COMMENT "Rendering the ${size}x${size} icon"
        VERBATIM)
    list(APPEND rendered_icons ${png})
    install(FILES ${png}
        DESTINATION ${icon_theme_dir}/${size_dir}
        COMPONENT ${component})
endforeach()

add_custom_target(octets_icons ALL DEPENDS ${rendered_icons})
