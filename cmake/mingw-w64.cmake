# Cross-building the cores, the Windows platform layer and the Win32 front end (dirpad.exe) for
# 64-bit Windows with Debian's mingw-w64 compilers (g++-mingw-w64-x86-64). Use it as
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# The Qt layers are left out of such a build; its tests run under Wine (see tests/CMakeLists.txt).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DIRPAD_MINGW_PREFIX x86_64-w64-mingw32)
# The posix variant of the compiler, whose C++ library has std::thread and std::mutex (the tests
# start helper threads); with the static link below it still needs no DLL of its own.
find_program(CMAKE_CXX_COMPILER NAMES ${DIRPAD_MINGW_PREFIX}-g++-posix ${DIRPAD_MINGW_PREFIX}-g++
  REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${DIRPAD_MINGW_PREFIX}-gcc-posix ${DIRPAD_MINGW_PREFIX}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${DIRPAD_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${DIRPAD_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Windows Vista's API level at least (FindFirstFileEx's FindExInfoBasic, GetTickCount64), and
# 64-bit file offsets in whatever of the C runtime the tests still use.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 _FILE_OFFSET_BITS=64 NOMINMAX
  WIN32_LEAN_AND_MEAN)
# Only system DLLs at run time: the GCC runtime, the C++ library and winpthread are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Programs built here run under Wine: in the Big5 locale, so that Wine reports code page 950,
# in a prefix of the build's own, through the launcher that tells why Wine did not run one.
find_program(DIRPAD_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT DIRPAD_WINE)
  find_program(DIRPAD_WINE NAMES wine64 wine)
endif()
if(DIRPAD_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_COMMAND} -E env LC_ALL=zh_TW.BIG5
    WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDLLOVERRIDES=mscoree,mshtml=
    bash ${CMAKE_CURRENT_LIST_DIR}/../tests/wine_launch.sh ${DIRPAD_WINE})
endif()
