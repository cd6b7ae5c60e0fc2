# The web page (cmake/web, src/platform/web) as a project of its own in build/web, built with
# emscripten whenever em++ and node are here; tests/web holds its browser tests.
# Emscripten's prebuilt libraries sit in a read-only cache; ours is built once into the
# build tree through a config of our own, so nothing outside the tree is written.
find_program(PACLOOK_EMXX em++)
find_program(PACLOOK_NODE node)
find_program(PACLOOK_CHROMIUM NAMES chromium chromium-browser)
find_file(PACLOOK_EM_TOOLCHAIN Emscripten.cmake
  PATHS /usr/share/emscripten/cmake/Modules/Platform NO_DEFAULT_PATH)
# The sanitizers say nothing of a WebAssembly build: the page comes with the plain build only.
if(PACLOOK_SANITIZE OR PACLOOK_FUZZ)
  return()
endif()
if(NOT (PACLOOK_EMXX AND PACLOOK_NODE AND PACLOOK_EM_TOOLCHAIN))
  message(STATUS "The web page is not built: it needs emscripten and node")
  return()
endif()

set(PACLOOK_WEB_DIR ${CMAKE_BINARY_DIR}/web)
set(PACLOOK_WEB_SITE ${PACLOOK_WEB_DIR}/site)
set(em_config ${PACLOOK_WEB_DIR}/emscripten.cfg)
# The system's config, then what differs: a later setting in the file wins.
set(system_config /usr/share/emscripten/.emscripten)
if(EXISTS ${system_config})
  file(READ ${system_config} em_settings)
else()
  set(em_settings "LLVM_ROOT = '/usr/bin'\nBINARYEN_ROOT = '/usr'\n")
endif()
# Written only when it changes: emscripten clears its cache whenever the config is newer.
set(em_overrides "NODE_JS = '${PACLOOK_NODE}'\nFROZEN_CACHE = False\nCACHE = '${PACLOOK_WEB_DIR}/em-cache'")
file(CONFIGURE OUTPUT ${em_config} CONTENT "${em_settings}\n${em_overrides}\n" @ONLY)
# The installed node does not search Debian's module folder, where emscripten's acorn is.
set(em_env ${CMAKE_COMMAND} -E env EM_CONFIG=${em_config} NODE_PATH=/usr/share/nodejs)

# The inner build cannot join make's job server through the env wrapper: it takes its own.
include(ProcessorCount)
ProcessorCount(web_jobs)
if(web_jobs EQUAL 0 OR web_jobs GREATER 8)
  set(web_jobs 8)
endif()

# The page zips a run's files with fflate, which ./run-tests installs with npm into
# build/web-npm; its browser build goes into the site, so nothing is fetched at run time.
set(PACLOOK_WEB_NPM ${CMAKE_BINARY_DIR}/web-npm/node_modules)
set(fflate_copy)
if(EXISTS ${PACLOOK_WEB_NPM}/fflate/umd/index.js)
  set(fflate_copy
    COMMAND ${CMAKE_COMMAND} -E copy ${PACLOOK_WEB_NPM}/fflate/umd/index.js ${PACLOOK_WEB_SITE}/fflate.js
    COMMAND ${CMAKE_COMMAND} -E copy ${PACLOOK_WEB_NPM}/fflate/LICENSE ${PACLOOK_WEB_SITE}/fflate-LICENSE.txt)
else()
  message(STATUS "The web page offers no ZIP: fflate is not in ${PACLOOK_WEB_NPM} (./run-tests installs it)")
endif()

include(ExternalProject)
ExternalProject_Add(paclook_web
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/cmake/web
  BINARY_DIR ${PACLOOK_WEB_DIR}/module
  CONFIGURE_COMMAND ${em_env} ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR>
    -DCMAKE_TOOLCHAIN_FILE=${PACLOOK_EM_TOOLCHAIN} -DCMAKE_BUILD_TYPE=Release
  # The check clears and refills the cache after a change of config, before compilers race.
  BUILD_COMMAND ${em_env} ${PACLOOK_EMXX} --check
    COMMAND ${em_env} ${CMAKE_COMMAND} --build <BINARY_DIR> --parallel ${web_jobs}
  INSTALL_COMMAND ${CMAKE_COMMAND} -E copy_directory <BINARY_DIR>/site ${PACLOOK_WEB_SITE}
    ${fflate_copy}
  BUILD_ALWAYS 1)
list(APPEND PACLOOK_BUILT web)
