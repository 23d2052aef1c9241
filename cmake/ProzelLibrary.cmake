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
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_include_directories(${target} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
endfunction()

# prozel_install_library(TARGET...)
function(prozel_install_library)
  install(TARGETS ${ARGN} EXPORT ProzelTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
