# Cross-building the Windows console programs with mingw-w64 (Debian package
# g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DBUILD_TESTING=OFF
# The programs are linked statically, so that vornex.exe and vornex-pm.exe
# need nothing but the system's own DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VORNEX_MINGW_TRIPLET x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${VORNEX_MINGW_TRIPLET}-gcc-posix ${VORNEX_MINGW_TRIPLET}-gcc)
find_program(CMAKE_CXX_COMPILER NAMES ${VORNEX_MINGW_TRIPLET}-g++-posix ${VORNEX_MINGW_TRIPLET}-g++)
find_program(CMAKE_RC_COMPILER NAMES ${VORNEX_MINGW_TRIPLET}-windres)
if(NOT CMAKE_CXX_COMPILER)
  message(FATAL_ERROR "${VORNEX_MINGW_TRIPLET}-g++-posix not found (Debian package g++-mingw-w64-x86-64-posix)")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${VORNEX_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# zlib (Debian package libz-mingw-w64-dev) as a static library too, not its DLL's import library.
set(ZLIB_USE_STATIC_LIBS ON)

# Lets CMake run the programs it builds (and CTest, when tests are built) through Wine.
find_program(VORNEX_WINE NAMES wine wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT VORNEX_WINE)
  find_program(VORNEX_WINE NAMES wine wine64)
endif()
if(VORNEX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VORNEX_WINE})
endif()
