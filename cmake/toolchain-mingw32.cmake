# Cross build for 32-bit Windows with Debian's mingw-w64 (i686):
#   cmake -S . -B build/win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw32.cmake
# The -posix variants of the compilers, because the -win32 ones have no std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(TARQUEL_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${TARQUEL_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARQUEL_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TARQUEL_MINGW_PREFIX}-windres)
set(CMAKE_OBJDUMP ${TARQUEL_MINGW_PREFIX}-objdump)

# Libraries and headers come from the cross sysroot only; programs run on the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TARQUEL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The test programs run under Wine's 32-bit loader.
find_program(TARQUEL_WINE wine)
if(TARQUEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TARQUEL_WINE})
endif()
