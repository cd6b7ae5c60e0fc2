# Toolchain for the MS-DOS build: clang's 16-bit i386 code, linked by ld.lld with our own
# script into a small-model MZ executable. Nothing of a C library is linked.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)

find_program(DOS_CLANGXX clang++ REQUIRED)
find_program(DOS_CLANG clang REQUIRED)
find_program(DOS_LLD ld.lld REQUIRED)
set(CMAKE_CXX_COMPILER ${DOS_CLANGXX})
set(CMAKE_ASM_COMPILER ${DOS_CLANG})
set(CMAKE_LINKER ${DOS_LLD})
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
execute_process(COMMAND ${DOS_CLANG} -print-resource-dir
  OUTPUT_VARIABLE DOS_CLANG_RESOURCE OUTPUT_STRIP_TRAILING_WHITESPACE)

# The code needs a 386 (32-bit registers in real mode); pointers, int and long are 32 bits.
# Of the compiler's headers only stdint.h, stddef.h and stdarg.h serve freestanding; the
# back-end's libc folder brings string.h. The flags are those of builds.cmake, which the
# freestanding check compiles the logic with too.
include(${CMAKE_CURRENT_LIST_DIR}/../builds.cmake)
string(JOIN " " CMAKE_CXX_FLAGS_INIT ${PACLOOK_DOS_FLAGS} -isystem ${DOS_CLANG_RESOURCE}/include)
set(CMAKE_ASM_FLAGS_INIT "-m16")
set(CMAKE_CXX_LINK_EXECUTABLE "<CMAKE_LINKER> <LINK_FLAGS> <OBJECTS> <LINK_LIBRARIES> -o <TARGET>")
