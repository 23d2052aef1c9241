# Cross build for 64-bit Windows with MinGW-w64 (Debian's
# g++-mingw-w64-x86-64-posix), of this project:
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# or of a program against a Windows install of it, with this file as the
# install has it (CMake takes a relative path from the build folder, so name
# it absolutely):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=$PREFIX/lib/cmake/Prozel/mingw-w64-x86_64.cmake \
#         -DCMAKE_PREFIX_PATH=$PREFIX
# The C and C++ runtimes are linked statically, so a program is one .exe that
# needs nothing beyond the system's own DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PROZEL_MINGW_PREFIX x86_64-w64-mingw32)
# The posix thread model gives the C++ library its threads and mutexes; its
# thread library is linked statically like the rest.
find_program(CMAKE_C_COMPILER NAMES ${PROZEL_MINGW_PREFIX}-gcc-posix ${PROZEL_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${PROZEL_MINGW_PREFIX}-g++-posix ${PROZEL_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${PROZEL_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PROZEL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages are looked for in the MinGW root and, as given, in the prefixes of
# CMAKE_PREFIX_PATH: a Windows install of Prozel is found where it is.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# In the source tree, test programs run under Wine, in the prefix the test run
# made. The copy installed with the Windows package (lib/cmake/Prozel) has
# no tests beside it.
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/../tests/win32/wine-run.sh)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/win32/wine-run.sh)
endif()
