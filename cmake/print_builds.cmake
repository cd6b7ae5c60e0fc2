# The builds of builds.cmake for the check scripts, a line each, paths from the top:
#   logic DIR...        the logic's folders
#   BUILD FILE...       each build with its platform sources
#   cmake -P cmake/print_builds.cmake
include(${CMAKE_CURRENT_LIST_DIR}/builds.cmake)
string(JOIN " " line logic ${PACLOOK_LOGIC_DIRS})
message(${line})
foreach(build ${PACLOOK_BUILDS})
  string(TOUPPER ${build} name)
  set(files ${PACLOOK_${name}_PLATFORM})
  list(TRANSFORM files REPLACE "^${PACLOOK_ROOT}/" "")
  string(JOIN " " line ${build} ${files})
  message(${line})
endforeach()
