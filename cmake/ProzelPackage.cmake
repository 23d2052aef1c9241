# The installed package: CMake config files on every platform, and pkg-config
# files on Linux.
include(CMakePackageConfigHelpers)

set(PROZEL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Prozel)

# The packages each component's link interface names, taken from the targets
# as this build made them (static archives carry their private libraries as
# LINK_ONLY), so the config file looks for exactly those on each platform.
# PROZEL_CONFIG_DEPENDENCIES becomes one line per component:
#   set(_prozel_needs_COMPONENT "PACKAGE;...")
set(prozel_package_components prozel platform winmain teksturowanie texture_decoder)
set(prozel_package_targets prozel prozel_platform prozel_winmain teksturowanie texture_decoder)
# prozel_direct_needs(TARGET OUT_PACKAGES OUT_TARGETS): the packages and the
# project's own targets that TARGET's link interface names.
function(prozel_direct_needs target out_packages out_targets)
  get_target_property(libs ${target} INTERFACE_LINK_LIBRARIES)
  set(packages)
  set(targets)
  foreach(lib IN LISTS libs)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
    if(lib MATCHES "^Prozel::")
      get_target_property(lib ${lib} ALIASED_TARGET)
    endif()
    if(lib IN_LIST prozel_package_targets)
      list(APPEND targets ${lib})
    elseif(lib MATCHES "^(SDL2|OpenGL|X11|JPEG|Threads)::")
      list(APPEND packages ${CMAKE_MATCH_1})
    elseif(lib MATCHES "::|^\\$<")
      message(FATAL_ERROR "${target} links ${lib}: cmake/ProzelPackage.cmake does not know which package gives it")
    endif()
    # Anything else is a system library named plainly (user32, dl).
  endforeach()
  set(${out_packages} ${packages} PARENT_SCOPE)
  set(${out_targets} ${targets} PARENT_SCOPE)
endfunction()
set(PROZEL_CONFIG_DEPENDENCIES "")
foreach(component target IN ZIP_LISTS prozel_package_components prozel_package_targets)
  # A build of fewer libraries packages fewer components.
  if(NOT TARGET ${target})
    continue()
  endif()
  set(todo ${target})
  set(seen)
  set(needs)
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    prozel_direct_needs(${t} packages targets)
    list(APPEND needs ${packages})
    list(APPEND todo ${targets})
  endwhile()
  list(REMOVE_DUPLICATES needs)
  string(APPEND PROZEL_CONFIG_DEPENDENCIES "set(_prozel_needs_${component} \"${needs}\")\n")
endforeach()
install(EXPORT ProzelTargets NAMESPACE Prozel:: DESTINATION ${PROZEL_CMAKE_DIR})
configure_package_config_file(cmake/ProzelConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/ProzelConfig.cmake
  INSTALL_DESTINATION ${PROZEL_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/ProzelConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ProzelConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/ProzelConfigVersion.cmake
  DESTINATION ${PROZEL_CMAKE_DIR})

# The decoder alone comes with its licence and no guide; a whole Linux
# install has the licence with the rest of its docs (doc/).
# The guide as installed: its links to the examples lead to the installed
# examples beside it (doc/ on Windows, share/doc/prozel on Linux).
if(WIN32)
  set(PROZEL_GUIDE_DIR doc)
else()
  set(PROZEL_GUIDE_DIR ${CMAKE_INSTALL_DATADIR}/doc/prozel)
endif()
if(PROZEL_DECODER_ONLY)
  if(NOT WIN32)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${PROZEL_GUIDE_DIR})
  endif()
else()
  file(READ ${PROJECT_SOURCE_DIR}/doc/guide.md prozel_guide)
  string(REPLACE "](../examples/" "](examples/" prozel_guide "${prozel_guide}")
  # Written as it is (no @VAR@ or $<...> expansion), and only when it changed.
  file(WRITE ${PROJECT_BINARY_DIR}/installed-doc/guide.md.new "${prozel_guide}")
  configure_file(${PROJECT_BINARY_DIR}/installed-doc/guide.md.new ${PROJECT_BINARY_DIR}/installed-doc/guide.md COPYONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/doc/guide.md)
  install(FILES ${PROJECT_BINARY_DIR}/installed-doc/guide.md DESTINATION ${PROZEL_GUIDE_DIR})
endif()

# pkg-config, on Linux: the prefix is found from the file's own place, so an install
# with `cmake --install --prefix` elsewhere still works. A static install has
# to name the libraries the archives need; a shared one keeps them private.
if(WIN32)
  if(PROZEL_DECODER_ONLY)
    return()
  endif()
  # For programmers, beside the guide: the examples as sources with the
  # CMakeLists.txt that builds them against this folder, and the toolchain
  # file that cross-builds a program from Linux.
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${PROZEL_GUIDE_DIR}/examples PATTERN outside EXCLUDE)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake DESTINATION ${PROZEL_CMAKE_DIR})
  return()
endif()
set(PROZEL_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH PROZEL_PC_TO_PREFIX /root/${PROZEL_PC_DIR} /root)
string(REGEX REPLACE "/$" "" PROZEL_PC_TO_PREFIX "${PROZEL_PC_TO_PREFIX}")
if(BUILD_SHARED_LIBS)
  set(PROZEL_PC_REQUIRES "gl glu")
  set(PROZEL_PC_REQUIRES_PRIVATE "sdl2 x11")
  set(PROZEL_PC_LIBS_PRIVATE "-pthread")
  set(PROZEL_PC_BOX_HELPER "")
  set(PROZEL_PC_TEKSTUROWANIE_REQUIRES "prozel")
  set(PROZEL_PC_TEKSTUROWANIE_REQUIRES_PRIVATE "prozel-texture-decoder")
  set(PROZEL_PC_DECODER_REQUIRES "")
  set(PROZEL_PC_DECODER_REQUIRES_PRIVATE "libjpeg")
else()
  set(PROZEL_PC_REQUIRES "gl glu sdl2 x11")
  set(PROZEL_PC_REQUIRES_PRIVATE "")
  set(PROZEL_PC_LIBS_PRIVATE "")
  # The archive member that names the installed box helper (platform/).
  set(PROZEL_PC_BOX_HELPER "-Wl,--undefined=prozel_box_installed_helper ")
  set(PROZEL_PC_TEKSTUROWANIE_REQUIRES "prozel prozel-texture-decoder")
  set(PROZEL_PC_TEKSTUROWANIE_REQUIRES_PRIVATE "")
  set(PROZEL_PC_DECODER_REQUIRES "libjpeg")
  set(PROZEL_PC_DECODER_REQUIRES_PRIVATE "")
endif()
# An instrumented build's archives need the sanitizer runtimes at link time.
set(PROZEL_PC_SANITIZE "")
if(PROZEL_SANITIZE)
  set(PROZEL_PC_SANITIZE " -fsanitize=address,undefined")
endif()
set(prozel_pc_files prozel-texture-decoder)
if(NOT PROZEL_DECODER_ONLY)
  list(APPEND prozel_pc_files prozel prozel-teksturowanie)
endif()
foreach(pc ${prozel_pc_files})
  configure_file(cmake/${pc}.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc DESTINATION ${PROZEL_PC_DIR})
endforeach()

