# What Windows shows of our programs: an application manifest, the icon drawn from the pages'
# mark, and version information from the one version.
enable_language(RC)

set(NORVANE_PUBLISHER "Norvane" CACHE STRING "Publisher shown by Windows and the installer")
set(NORVANE_COPYRIGHT "Copyright (C) Norvane")
set(NORVANE_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
string(REPLACE "." "," NORVANE_VERSION_COMMAS ${NORVANE_VERSION_QUAD})

# The sizes Windows asks for: small and large icons at 100 % to 200 %, and the 256 tile.
set(windows_icon_sizes 16 20 24 32 40 48 64 96 128 256)
set(windows_res ${CMAKE_BINARY_DIR}/windows-resources)
set(NORVANE_WINDOWS_ICON ${windows_res}/norvane.ico)
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert (Debian package librsvg2-bin) draws the app icon: run scripts/deps.sh")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(square_svg ${windows_res}/icon.svg)
add_custom_command(OUTPUT ${square_svg}
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/ui/mark.svg -DOUT=${square_svg}
          -P ${CMAKE_SOURCE_DIR}/cmake/install/square-icon.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/ui/mark.svg ${CMAKE_SOURCE_DIR}/cmake/install/square-icon.cmake
  VERBATIM)
set(icon_pngs)
foreach(size ${windows_icon_sizes})
  set(png ${windows_res}/icon-${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${square_svg}
    DEPENDS ${square_svg}
    VERBATIM)
  list(APPEND icon_pngs ${png})
endforeach()
add_custom_command(OUTPUT ${NORVANE_WINDOWS_ICON}
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/cmake/windows/make_ico.py
          ${NORVANE_WINDOWS_ICON} ${icon_pngs}
  DEPENDS ${icon_pngs} ${CMAKE_SOURCE_DIR}/cmake/windows/make_ico.py
  COMMENT "Drawing the Windows icon"
  VERBATIM)
add_custom_target(norvane_windows_icon DEPENDS ${NORVANE_WINDOWS_ICON})

# Gives an executable target the manifest, the icon and its version information.
function(norvane_windows_resources target description)
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  set(NORVANE_RESOURCE_NAME ${name})
  set(NORVANE_RESOURCE_FILE ${name}.exe)
  set(NORVANE_RESOURCE_DESCRIPTION "${description}")
  set(NORVANE_RESOURCE_MANIFEST ${windows_res}/${name}.manifest)
  set(NORVANE_RESOURCE_ICON ${NORVANE_WINDOWS_ICON})
  configure_file(${CMAKE_SOURCE_DIR}/cmake/windows/norvane.manifest ${NORVANE_RESOURCE_MANIFEST} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/windows/resources.rc.in ${windows_res}/${name}.rc @ONLY)
  target_sources(${target} PRIVATE ${windows_res}/${name}.rc)
  set_source_files_properties(${windows_res}/${name}.rc PROPERTIES
    OBJECT_DEPENDS "${NORVANE_WINDOWS_ICON};${NORVANE_RESOURCE_MANIFEST}")
  add_dependencies(${target} norvane_windows_icon)
endfunction()
