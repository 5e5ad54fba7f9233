# Cross build for 64-bit Windows with Debian's posix-threads mingw-w64 (it has std::jthread,
# <expected> and std::filesystem). Everything links statically so no DLLs ship beside the
# programs. The Windows dependencies come from NORVANE_WINDOWS_DEPS (built by
# scripts/build-windows.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT NORVANE_WINDOWS_DEPS)
  if(DEFINED ENV{NORVANE_WINDOWS_DEPS})
    set(NORVANE_WINDOWS_DEPS $ENV{NORVANE_WINDOWS_DEPS})
  else()
    get_filename_component(NORVANE_WINDOWS_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build-windows/deps ABSOLUTE)
  endif()
endif()
# Compiler checks run in projects of their own; they need the same folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES NORVANE_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${NORVANE_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must see only the Windows builds, never the host's libraries.
set(ENV{PKG_CONFIG_LIBDIR} ${NORVANE_WINDOWS_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
