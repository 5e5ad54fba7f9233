# Installing Norvane as a desktop app on Linux: the app folder that self-update swaps as a
# whole, a launcher on PATH, the menu entry with its icon, and the AppStream metainfo.
#   cmake --install build --prefix ~/.local     (per user: the app then updates itself)
#   cmake --build build --target uninstall      (removes what the last install put there)
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

# NORVANE_APP_ID and NORVANE_WM_CLASS come from service-addresses.cmake, shared with the shell.
set(NORVANE_APP_DIR lib/norvane)
set(install_src ${CMAKE_CURRENT_LIST_DIR}/install)
set(install_gen ${CMAKE_BINARY_DIR}/install-files)
set(icon_sizes 16 22 24 32 48 64 128 256 512)

# Folders an install creates are recorded first, so that uninstall can remove them again.
set(install_folders "" lib ${NORVANE_APP_DIR} ${NORVANE_APP_DIR}/resources bin share
    share/applications share/metainfo share/icons share/icons/hicolor
    share/icons/hicolor/scalable share/icons/hicolor/scalable/apps)
foreach(size ${icon_sizes})
  list(APPEND install_folders share/icons/hicolor/${size}x${size}
       share/icons/hicolor/${size}x${size}/apps)
endforeach()
string(REPLACE ";" "|" install_folders_text "${install_folders}")
install(CODE "
  set(NORVANE_FOLDERS \"${install_folders_text}\")
  set(NORVANE_FOLDER_RECORD \"${install_gen}/created-folders.txt\")
  include(\"${install_src}/record-folders.cmake\")"
  COMPONENT desktop)

# The app folder: the programs and resources/ side by side, as in the build folder. Alone it is
# the component "app", which the release script packs (`--component app`).
if(TARGET norvane)
  install(TARGETS norvane RUNTIME DESTINATION ${NORVANE_APP_DIR} COMPONENT app)
endif()
install(TARGETS norvane-invoke RUNTIME DESTINATION ${NORVANE_APP_DIR} COMPONENT app)
if(TARGET norvane_agent_jar)
  install(DIRECTORY ${NORVANE_OUT}/resources/ DESTINATION ${NORVANE_APP_DIR}/resources
          COMPONENT app)
endif()

# The launcher is a relative link, so it stays right under any prefix or DESTDIR.
file(MAKE_DIRECTORY ${install_gen}/bin)
file(CREATE_LINK ../${NORVANE_APP_DIR}/norvane ${install_gen}/bin/norvane SYMBOLIC)
install(FILES ${install_gen}/bin/norvane DESTINATION bin COMPONENT desktop)

# The menu entry names the launcher by its full path, known only at install time.
install(CODE "
  set(NORVANE_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/bin/norvane\")
  set(NORVANE_APP_ID \"${NORVANE_APP_ID}\")
  set(NORVANE_WM_CLASS \"${NORVANE_WM_CLASS}\")
  configure_file(\"${install_src}/norvane.desktop.in\"
                 \"${install_gen}/applications/${NORVANE_APP_ID}.desktop\" @ONLY)"
  COMPONENT desktop)
install(FILES ${install_gen}/applications/${NORVANE_APP_ID}.desktop DESTINATION share/applications
        COMPONENT desktop)

# Release date of this version: today, or SOURCE_DATE_EPOCH for reproducible packages.
string(TIMESTAMP NORVANE_RELEASE_DATE "%Y-%m-%d" UTC)
configure_file(${install_src}/norvane.metainfo.xml.in
               ${install_gen}/metainfo/${NORVANE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${install_gen}/metainfo/${NORVANE_APP_ID}.metainfo.xml DESTINATION share/metainfo
        COMPONENT desktop)

# The icon: the pages' mark on a square canvas, and PNGs rendered from it at build time.
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert (Debian package librsvg2-bin) draws the app icon: run scripts/deps.sh")
endif()
set(icon_svg ${install_gen}/icons/scalable/${NORVANE_APP_ID}.svg)
add_custom_command(OUTPUT ${icon_svg}
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/ui/mark.svg -DOUT=${icon_svg}
          -P ${install_src}/square-icon.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/ui/mark.svg ${install_src}/square-icon.cmake
  COMMENT "Drawing the app icon"
  VERBATIM)
install(FILES ${icon_svg} DESTINATION share/icons/hicolor/scalable/apps COMPONENT desktop)
set(icon_files ${icon_svg})
foreach(size ${icon_sizes})
  set(png ${install_gen}/icons/${size}/${NORVANE_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${install_gen}/icons/${size}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${icon_svg}
    DEPENDS ${icon_svg}
    VERBATIM)
  install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps COMPONENT desktop)
  list(APPEND icon_files ${png})
endforeach()
add_custom_target(norvane_icons ALL DEPENDS ${icon_files})

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -DFOLDER_RECORD=${install_gen}/created-folders.txt -P ${install_src}/uninstall.cmake
  COMMENT "Removing what the last install put there"
  VERBATIM)
