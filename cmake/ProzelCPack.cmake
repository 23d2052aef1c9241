# Release packages: `cpack -G DEB` in a Linux build gives the demo as a
# Debian package; `cpack -G ZIP` in the Windows cross build gives the whole
# Windows install as prozel-VERSION-win64.zip.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Prozel developers")
set(CPACK_PACKAGE_CONTACT "The Prozel developers <prozel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "lit, textured OpenGL cube to turn with the mouse")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# Packaged programs carry no debugging information.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)

if(WIN32)
  # Unpacked, one folder named as the file.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME prozel)
  set(CPACK_PACKAGE_FILE_NAME prozel-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  # The demo alone, into /usr: its program, data, desktop entry and icon,
  # with the copyright and changelog files Debian asks for. The libraries
  # and headers would belong to a -dev package of their own.
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME prozel-demo)
  set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};Prozel;demo;/" "${PROJECT_BINARY_DIR};Prozel;debian;/")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The libraries the program links, as dpkg-shlibdeps finds them, and
  # what it opens at run time, which dpkg-shlibdeps cannot see: SDL loads
  # libGL.so.1 (GLX) itself, and GLX needs a vendor library to draw.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libglx-mesa0 | libglx-vendor")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # On Wayland without X: the window's title bar is drawn by libdecor's
  # plugin (compositors such as weston and GNOME's draw none), and SDL shows
  # the boxes through zenity.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libdecor-0-plugin-1-cairo, zenity")
  # The summary comes first from CPACK_PACKAGE_DESCRIPTION_SUMMARY.
  string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "The demonstration program of the Prozel framework: a cube with three\n"
    "textures, lit by a diffuse light and a spotlight, turns on its own.\n"
    "Drag it with the mouse to turn or move it, use the wheel to bring it\n"
    "nearer, and switch its lights, fog and a stationary room from the\n"
    "keyboard (F1 lists the keys, in Polish). It reads its textures from a\n"
    "folder named on the command line, from the working directory when they\n"
    "are there, or else its own.")

  set(prozel_debian_doc ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
  set(prozel_debian_dir ${PROJECT_BINARY_DIR}/debian)
  # Debian's machine-readable copyright format, the licence text indented.
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE prozel_license)
  string(REGEX REPLACE "\n$" "" prozel_license "${prozel_license}")
  string(REGEX REPLACE "\n\n" "\n.\n" prozel_license "${prozel_license}")
  string(REGEX REPLACE "\n" "\n " prozel_license "${prozel_license}")
  file(CONFIGURE OUTPUT ${prozel_debian_dir}/copyright CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Prozel

Files: *
Copyright: 2026 The Prozel developers
License: Zlib
 ${prozel_license}
")
  # A native package's changelog is in Debian's format; the project's own
  # is CHANGELOG.md. The day (SOURCE_DATE_EPOCH when set) keeps rebuilds within a day equal.
  string(TIMESTAMP prozel_date "%a, %d %b %Y 00:00:00 +0000" UTC)
  file(CONFIGURE OUTPUT ${prozel_debian_dir}/changelog CONTENT
"${CPACK_PACKAGE_NAME} (${PROJECT_VERSION}) unstable; urgency=medium

  * Prozel ${PROJECT_VERSION}; its changes are listed in the project's CHANGELOG.md.

 -- ${CPACK_PACKAGE_CONTACT}  ${prozel_date}
")
  # gzip -n: no name or time in the header, so equal inputs give equal files.
  find_program(PROZEL_GZIP gzip REQUIRED)
  execute_process(COMMAND ${PROZEL_GZIP} -9nc ${prozel_debian_dir}/changelog
                  OUTPUT_FILE ${prozel_debian_dir}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
  install(FILES ${prozel_debian_dir}/copyright ${prozel_debian_dir}/changelog.gz
          DESTINATION ${prozel_debian_doc} COMPONENT debian EXCLUDE_FROM_ALL)
endif()

include(CPack)
