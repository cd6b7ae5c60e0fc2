# The four builds, each the program logic plus the platform implementations it takes, in one
# place: the top project, the DOS and web projects and the check scripts all read it.
#   PACLOOK_LOGIC_DIRS       the logic's folders under src/, the Driver first
#   PACLOOK_LOGIC_SOURCES    their sources
#   PACLOOK_BUILDS           the builds: host, sim, dos, web
#   PACLOOK_<BUILD>_ENTRY    each build's entry (main), apart from its platform sources
#                            since a DOS tool links them with a main of its own; none for sim
#   PACLOOK_<BUILD>_PLATFORM each build's platform sources (HOST, SIM, DOS, WEB)
#   PACLOOK_LOGIC_FLAGS      what the logic is compiled with in every build
#   PACLOOK_DOS_FLAGS        the DOS target's freestanding compile, which the
#                            freestanding check repeats (the toolchain adds clang's headers)
# Paths are absolute; src/platform/README.md says what an implementation must supply.
include_guard(GLOBAL)  # the DOS toolchain reads it before its project does
get_filename_component(PACLOOK_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# Every build compiles standard C++17.
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

set(PACLOOK_LOGIC_DIRS driver archive image display stream shared)
set(PACLOOK_BUILDS host sim dos web)
set(PACLOOK_LOGIC_SOURCES)
# The DOS toolchain reads this file for its flags, in every compiler check too.
if(NOT CMAKE_SCRIPT_MODE_FILE AND NOT CMAKE_IN_TRY_COMPILE)
  set(glob_depends CONFIGURE_DEPENDS)  # a new logic file reconfigures the build
endif()
foreach(dir ${PACLOOK_LOGIC_DIRS})
  file(GLOB sources ${glob_depends} ${PACLOOK_ROOT}/src/${dir}/*.cpp)
  list(APPEND PACLOOK_LOGIC_SOURCES ${sources})
endforeach()

# No exceptions and no RTTI: the logic is freestanding and the same for every build.
set(PACLOOK_LOGIC_FLAGS -fno-exceptions -fno-rtti)
# Real-mode 386 code with no header but clang's own and ours, and no runtime support code.
set(PACLOOK_DOS_FLAGS -m16 -march=i386 -ffreestanding ${PACLOOK_LOGIC_FLAGS} -fno-pic
  -fno-asynchronous-unwind-tables -fno-stack-protector -nostdinc -nostdinc++)

function(paclook_platform_list out)
  list(TRANSFORM ARGN PREPEND ${PACLOOK_ROOT}/src/platform/)
  set(${out} ${ARGN} PARENT_SCOPE)
endfunction()

# The disc-image reader: ISO 9660 over the CD sector forms and CUE sheets.
# Its bytes come through disc_read_at: from the file (host, sim) or from the page's File.
set(disc disc/sector_forms.cpp disc/cue_sheet.cpp disc/iso9660.cpp disc/disc_image.cpp
  disc/disc_read_posix.cpp)
# Host files and expanded memory in process memory, over POSIX: the Linux program's, the
# simulator's and the page's.
set(posix
  posix/files_posix.cpp posix/streams_posix.cpp posix/file_opens.cpp posix/host_disk.cpp
  posix/dos_wildcard.cpp posix/ems_emulated.cpp posix/ems_pool.cpp posix/fault_guard.cpp
  posix/descriptor_io.cpp posix/disc_files.cpp ${disc})
# The console on a terminal: the host's, and that of the simulator's tools.
set(terminal posix/terminal_text.cpp)
# The simulated PC-98: its console and keyboard, BIOS, hardware and board, and the models.
set(sim
  sim/console_sim.cpp sim/machine_sim.cpp sim/board_sim.cpp
  sim/machine.cpp sim/pc98_model.cpp sim/board_model.cpp sim/render.cpp sim/trace.cpp)

# host: the Linux converter. No PC-98 and no board answer; rows many pixels at a time; PNG
# through libpng (as the simulator's).
paclook_platform_list(PACLOOK_HOST_ENTRY host/main_host.cpp)
paclook_platform_list(PACLOOK_HOST_PLATFORM
  host/console_posix.cpp host/terminal_posix.cpp ${posix} disc/disc_read_file.cpp ${terminal}
  none/machine_none.cpp none/board_none.cpp simd/vector_rows_simd.cpp posix/pictures_held.cpp
  posix/pictures_png.cpp posix/band_workers.cpp posix/adler32_rows.cpp)
# sim: the program on the simulated machine, as a library; the tests and tools bring main.
set(PACLOOK_SIM_ENTRY)
paclook_platform_list(PACLOOK_SIM_PLATFORM ${sim} ${posix} disc/disc_read_file.cpp ${terminal}
  simd/vector_rows_simd.cpp posix/pictures_held.cpp posix/pictures_png.cpp posix/band_workers.cpp posix/adler32_rows.cpp)
# dos: PACLOOK.EXE over DOS, interrupt 67h and the PC-98's BIOS and hardware; the board's
# driver protocol is not known here, so no board answers.
paclook_platform_list(PACLOOK_DOS_ENTRY dos/main_dos.cpp)
paclook_platform_list(PACLOOK_DOS_PLATFORM
  dos/start.S dos/start_dos.cpp dos/interrupt.cpp dos/interrupt_entries.S
  dos/console_dos.cpp dos/files_dos.cpp dos/streams_dos.cpp dos/handles_dos.cpp
  dos/ems_int67.cpp dos/machine_pc98.cpp dos/libc_string.cpp
  none/board_none.cpp none/vector_rows_none.cpp none/pictures_none.cpp)
# web: the simulated machine in a WebAssembly module, with an entry for the page.
paclook_platform_list(PACLOOK_WEB_ENTRY web/main_web.cpp)
paclook_platform_list(PACLOOK_WEB_PLATFORM
  ${sim} ${posix} none/vector_rows_none.cpp posix/pictures_held.cpp
  web/pictures_web.cpp web/disc_read_web.cpp)
