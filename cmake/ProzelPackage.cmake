# The installed package: CMake config files on every platform, and pkg-config
# files on Linux.
include(CMakePackageConfigHelpers)

set(PROZEL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Prozel)
install(EXPORT ProzelTargets NAMESPACE Prozel:: DESTINATION ${PROZEL_CMAKE_DIR})
configure_package_config_file(cmake/ProzelConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/ProzelConfig.cmake
  INSTALL_DESTINATION ${PROZEL_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/ProzelConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ProzelConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/ProzelConfigVersion.cmake
  DESTINATION ${PROZEL_CMAKE_DIR})

# Windows has its LICENSE.txt at the top of the install instead.
if(NOT WIN32)
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# pkg-config, on Linux: the prefix is found from the file's own place, so an install
# with `cmake --install --prefix` elsewhere still works. A static install has
# to name the libraries the archives need; a shared one keeps them private.
if(WIN32)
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
foreach(pc prozel prozel-teksturowanie prozel-texture-decoder)
  configure_file(cmake/${pc}.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc DESTINATION ${PROZEL_PC_DIR})
endforeach()

