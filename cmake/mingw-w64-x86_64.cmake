# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix thread model, which C++
# threads and Qt need). Used both for Qt itself and for the program.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The triplet is scripts/windows-env.sh's, handed over in the environment; a configured build
# keeps it in its cache, and the projects try_compile makes are given it too.
if(NOT MINGW_TRIPLET)
  set(MINGW_TRIPLET "$ENV{MINGW_TRIPLET}")
endif()
if(NOT MINGW_TRIPLET)
  message(FATAL_ERROR "MINGW_TRIPLET is not set: source scripts/windows-env.sh first, or pass -DMINGW_TRIPLET=")
endif()
set(MINGW_TRIPLET "${MINGW_TRIPLET}" CACHE STRING "The mingw-w64 target triplet")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MINGW_TRIPLET)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)
set(CMAKE_AR ${MINGW_TRIPLET}-gcc-ar-posix)
set(CMAKE_RANLIB ${MINGW_TRIPLET}-gcc-ranlib-posix)

# Libraries and headers come from the target's sysroot and the cross-built Qt (passed in
# CMAKE_PREFIX_PATH); programs such as moc are the host's.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# The host's pkg-config would answer with Linux libraries; nothing here may come from it.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${MINGW_TRIPLET}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
