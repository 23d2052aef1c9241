# What every installed library of the project shares.

# prozel_library_properties(TARGET EXPORT_NAME OUTPUT_NAME)
# C++20 is part of the headers, so it is a usage requirement; installed
# consumers get only PREFIX/include and write <Prozel/...>.
function(prozel_library_properties target export_name output_name)
  set_target_properties(${target} PROPERTIES
    EXPORT_NAME ${export_name}
    OUTPUT_NAME ${output_name}
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR})
  # A shared library finds the project's other libraries beside it, as
  # libprozel_teksturowanie does the decoder, wherever the prefix is.
  if(BUILD_SHARED_LIBS AND NOT WIN32)
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  endif()
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_include_directories(${target} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  # An instrumented build's libraries need the sanitizer runtimes wherever
  # they are linked, also in programs built against the installed package
  # (the decoder alone too).
  if(PROZEL_SANITIZE)
    target_link_options(${target} INTERFACE -fsanitize=address,undefined)
  endif()
endfunction()

# prozel_install(ARG...)
# install(ARG...), unless PROZEL_INSTALL is off (as it is by default in a
# parent project's build). The arguments are passed on as a list, so none may
# be empty or hold a semicolon.
function(prozel_install)
  if(PROZEL_INSTALL)
    install(${ARGN})
  endif()
endfunction()

# prozel_install_library(TARGET...)
function(prozel_install_library)
  prozel_install(TARGETS ${ARGN} EXPORT ProzelTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# prozel_forward_headers(HEADER...)
# In the build tree each header gets a forwarding header in
# PROZEL_GENERATED_INCLUDE/Prozel, so that a parent project that adds this
# one as a subdirectory, and the examples, write <Prozel/...> just as an
# installed program does, while the project's own code keeps its short
# includes.
function(prozel_forward_headers)
  foreach(header ${ARGN})
    get_filename_component(path ${header} ABSOLUTE)
    get_filename_component(name ${header} NAME)
    file(CONFIGURE OUTPUT ${PROZEL_GENERATED_INCLUDE}/Prozel/${name}
      CONTENT "// Forwards to the header in the source tree.\n#include \"${path}\"\n")
  endforeach()
endfunction()

# prozel_public_headers(HEADER...)
# Installs the headers into include/Prozel and forwards to them in the build
# tree. The global property PROZEL_PUBLIC_HEADERS collects them (absolute
# paths), so the reference covers every installed header.
function(prozel_public_headers)
  prozel_forward_headers(${ARGN})
  prozel_install(FILES ${ARGN} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/Prozel)
  foreach(header ${ARGN})
    get_filename_component(path ${header} ABSOLUTE)
    set_property(GLOBAL APPEND PROPERTY PROZEL_PUBLIC_HEADERS ${path})
  endforeach()
endfunction()
