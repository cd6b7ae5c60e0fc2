# The builds of builds.cmake for the check scripts, a line each, paths from the top:
#   logic DIR...        the logic's folders
#   BUILD FILE...       host, sim, dos and web with their platform sources
#   cmake -P cmake/print_builds.cmake
include(${CMAKE_CURRENT_LIST_DIR}/builds.cmake)
string(JOIN " " line logic ${PACLOOK_LOGIC_DIRS})
message(${line})
foreach(build host sim dos web)
  string(TOUPPER ${build} name)
  set(files ${PACLOOK_${name}_PLATFORM})
  list(TRANSFORM files REPLACE "^${PACLOOK_ROOT}/" "")
  string(JOIN " " line ${build} ${files})
  message(${line})
endforeach()
