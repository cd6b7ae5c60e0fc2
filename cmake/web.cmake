# The web page (cmake/web, src/platform/web) as a project of its own in build/web, built with
# emscripten whenever em-config, em++, node and the acorn module its tools need are here;
# tests/web holds its browser tests. Emscripten's prebuilt libraries sit in a read-only
# cache; ours is built once into the build tree through a config of our own, so nothing
# outside the tree is written.
find_program(PACLOOK_CHROMIUM NAMES chromium chromium-browser)
# The sanitizers say nothing of a WebAssembly build: the page comes with the plain build only.
if(PACLOOK_SANITIZE OR PACLOOK_FUZZ)
  message(STATUS "The web page is not built: a sanitizer or fuzz build leaves it out")
  return()
endif()

# Emscripten where em-config says it is, whatever its prefix.
find_program(PACLOOK_EM_CONFIG em-config)
find_program(PACLOOK_NODE node)
set(em_root)
if(PACLOOK_EM_CONFIG)
  execute_process(COMMAND ${PACLOOK_EM_CONFIG} EMSCRIPTEN_ROOT OUTPUT_VARIABLE em_root
    RESULT_VARIABLE em_status OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT em_status EQUAL 0)
    set(em_root)
  endif()
  get_filename_component(em_bin ${PACLOOK_EM_CONFIG} DIRECTORY)
  find_program(PACLOOK_EMXX em++ HINTS ${em_bin})
endif()
if(em_root)
  find_file(PACLOOK_EM_TOOLCHAIN Emscripten.cmake
    PATHS ${em_root}/cmake/Modules/Platform NO_DEFAULT_PATH)
  # Emscripten's tools require acorn: beside them they find it themselves; a distribution's
  # node modules (Debian's /usr/share/nodejs) the node found here may not search.
  find_path(PACLOOK_EM_NODE_MODULES acorn/package.json NO_DEFAULT_PATH
    PATHS ${em_root}/node_modules /usr/share/nodejs /usr/lib/nodejs /usr/local/lib/node_modules)
endif()
set(web_missing)
if(PACLOOK_EM_CONFIG AND NOT em_root)
  set(web_missing "EMSCRIPTEN_ROOT of em-config")
endif()
foreach(need EM_CONFIG:em-config EMXX:em++ EM_TOOLCHAIN:Emscripten.cmake NODE:node
    EM_NODE_MODULES:acorn)
  string(REPLACE ":" ";" need ${need})
  list(GET need 0 variable)
  if(NOT PACLOOK_${variable})
    list(GET need 1 name)
    list(APPEND web_missing ${name})
  endif()
endforeach()
if(web_missing)
  string(JOIN ", " web_missing ${web_missing})
  message(STATUS "The web page is not built: it needs emscripten and node (not found: "
    "${web_missing})")
  return()
endif()
message(STATUS "The web page is built with the emscripten in ${em_root} and ${PACLOOK_NODE}")

set(PACLOOK_WEB_DIR ${CMAKE_BINARY_DIR}/web)
set(PACLOOK_WEB_SITE ${PACLOOK_WEB_DIR}/site)
set(em_config ${PACLOOK_WEB_DIR}/emscripten.cfg)
# Emscripten's own config, then what differs: a later setting in the file wins.
set(system_config ${em_root}/.emscripten)
set(em_settings)
if(EXISTS ${system_config})
  file(READ ${system_config} em_settings)
else()
  foreach(setting LLVM_ROOT BINARYEN_ROOT)
    execute_process(COMMAND ${PACLOOK_EM_CONFIG} ${setting} OUTPUT_VARIABLE value
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    string(APPEND em_settings "${setting} = '${value}'\n")
  endforeach()
endif()
# Written only when it changes: emscripten clears its cache whenever the config is newer.
set(em_overrides "NODE_JS = '${PACLOOK_NODE}'\nFROZEN_CACHE = False\nCACHE = '${PACLOOK_WEB_DIR}/em-cache'")
file(CONFIGURE OUTPUT ${em_config} CONTENT "${em_settings}\n${em_overrides}\n" @ONLY)
set(em_env ${CMAKE_COMMAND} -E env EM_CONFIG=${em_config})
if(NOT PACLOOK_EM_NODE_MODULES STREQUAL "${em_root}/node_modules")
  list(APPEND em_env NODE_PATH=${PACLOOK_EM_NODE_MODULES})
endif()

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
set(fflate_files)
if(EXISTS ${PACLOOK_WEB_NPM}/fflate/umd/index.js)
  set(fflate_files ${PACLOOK_WEB_NPM}/fflate/umd/index.js ${PACLOOK_WEB_NPM}/fflate/LICENSE)
  set(fflate_copy
    COMMAND ${CMAKE_COMMAND} -E copy ${PACLOOK_WEB_NPM}/fflate/umd/index.js ${PACLOOK_WEB_SITE}/fflate.js
    COMMAND ${CMAKE_COMMAND} -E copy ${PACLOOK_WEB_NPM}/fflate/LICENSE ${PACLOOK_WEB_SITE}/fflate-LICENSE.txt)
else()
  message(STATUS "The web page offers no ZIP: fflate is not in ${PACLOOK_WEB_NPM} (./run-tests installs it)")
endif()

ExternalProject_Add(paclook_web
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/cmake/web
  BINARY_DIR ${PACLOOK_WEB_DIR}/module
  CONFIGURE_COMMAND ${em_env} ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR>
    -DCMAKE_TOOLCHAIN_FILE=${PACLOOK_EM_TOOLCHAIN} -DCMAKE_BUILD_TYPE=Release
  # The check clears and refills the cache after a change of config, before compilers race.
  BUILD_COMMAND ${em_env} ${PACLOOK_EMXX} --check
    COMMAND ${em_env} ${CMAKE_COMMAND} --build <BINARY_DIR> --parallel ${web_jobs}
  # The site carries the project's licence and that of what it ships from others.
  INSTALL_COMMAND ${CMAKE_COMMAND} -E copy_directory <BINARY_DIR>/site ${PACLOOK_WEB_SITE}
    COMMAND ${CMAKE_COMMAND} -E copy ${PACLOOK_ROOT}/LICENSE ${PACLOOK_WEB_SITE}/LICENSE.txt
    ${fflate_copy})
# A visitor without archives tries the page on pacgen's, which the build puts beside it.
set(pacgen_out ${PACLOOK_WEB_DIR}/pacgen)
set(examples_js ${PACLOOK_WEB_SITE}/examples/examples.js)
add_custom_command(OUTPUT ${examples_js}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${pacgen_out}
  COMMAND pacgen ${pacgen_out}
  COMMAND ${PACLOOK_NODE} ${PACLOOK_ROOT}/cmake/web-examples.mjs ${pacgen_out} ${PACLOOK_WEB_SITE}/examples
  DEPENDS pacgen ${PACLOOK_ROOT}/cmake/web-examples.mjs VERBATIM)
add_custom_target(paclook_web_examples ALL DEPENDS ${examples_js})
paclook_sub_build_inputs(paclook_web web ${PACLOOK_ROOT}/web/index.html ${PACLOOK_ROOT}/web/page.js
  ${PACLOOK_ROOT}/web/screens.js ${PACLOOK_ROOT}/web/png_read.js
  ${PACLOOK_ROOT}/web/page.css ${PACLOOK_ROOT}/LICENSE ${fflate_files})
