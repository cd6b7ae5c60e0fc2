# The builds of builds.cmake for the check scripts, a line each, paths from the top:
#   logic DIR...        the logic's folders
#   BUILD FILE...       each build with its entry and platform sources
#   logic-flags FLAG... what the logic is compiled with
#   dos-flags FLAG...   the DOS target's freestanding compile
#   cmake -P cmake/print_builds.cmake
include(${CMAKE_CURRENT_LIST_DIR}/builds.cmake)
string(JOIN " " line logic ${PACLOOK_LOGIC_DIRS})
message(${line})
foreach(build ${PACLOOK_BUILDS})
  string(TOUPPER ${build} name)
  set(files ${PACLOOK_${name}_ENTRY} ${PACLOOK_${name}_PLATFORM})
  list(TRANSFORM files REPLACE "^${PACLOOK_ROOT}/" "")
  string(JOIN " " line ${build} ${files})
  message(${line})
endforeach()
string(JOIN " " line logic-flags ${PACLOOK_LOGIC_FLAGS})
message(${line})
string(JOIN " " line dos-flags ${PACLOOK_DOS_FLAGS})
message(${line})
