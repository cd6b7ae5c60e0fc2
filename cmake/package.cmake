# What `cmake --install` puts in place and `cpack -G DEB` packs: the Linux program,
# paclook-sim, paclook-view and paclook-put, their manual pages and bash completion, the
# viewer's desktop entry and icon (for files and folders it is given: no file type is
# claimed, as ".pac" also names proxy auto-configuration files), the documentation, and
# the copyright and changelog a Debian package carries. Debian keeps manual pages and
# changelogs gzipped without a time stamp (gzip -9n); the package's dependencies come from
# the libraries the programs link (dpkg-shlibdeps).
include(GNUInstallDirs)

set(pages paclook ${PACLOOK_TOOLS})
install(TARGETS paclook ${PACLOOK_TOOLS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(packed ${CMAKE_BINARY_DIR}/packed)
set(packed_files)
function(gzipped source packed_name)
  set(out ${packed}/${packed_name})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${packed}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzipped ${source} ${out}
    DEPENDS ${source} VERBATIM)
  set(packed_files ${packed_files} ${out} PARENT_SCOPE)
endfunction()
foreach(page ${pages})
  gzipped(${CMAKE_SOURCE_DIR}/docs/man/${page}.1 ${page}.1.gz)
  install(FILES ${packed}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
gzipped(${CMAKE_SOURCE_DIR}/cmake/deb/changelog changelog.gz)
add_custom_target(paclook_packed ALL DEPENDS ${packed_files})

# The copyright file in Debian's format, its licence paragraph from LICENSE.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE license_lines)
set(PACLOOK_LICENSE_TEXT)
set(in_text OFF)
foreach(line IN LISTS license_lines)
  if(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(PACLOOK_COPYRIGHT ${CMAKE_MATCH_1})
  elseif(line MATCHES "^Permission ")
    set(in_text ON)
  endif()
  if(in_text)
    if(line STREQUAL "")
      set(line ".")
    endif()
    string(APPEND PACLOOK_LICENSE_TEXT " ${line}\n")
  endif()
endforeach()
string(STRIP "${PACLOOK_LICENSE_TEXT}" PACLOOK_LICENSE_TEXT)
set(PACLOOK_LICENSE_TEXT " ${PACLOOK_LICENSE_TEXT}")
configure_file(cmake/deb/copyright.in ${packed}/copyright @ONLY)

install(FILES README.md LICENSE ${packed}/changelog.gz ${packed}/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES data/paclook.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME paclook)
foreach(tool ${PACLOOK_TOOLS})
  install(FILES data/paclook.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${tool})
endforeach()
if(TARGET paclook-view)
  install(FILES data/paclook-view.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES data/paclook.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
  FILES_MATCHING PATTERN "*.md" PATTERN "*.png" PATTERN "man" EXCLUDE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME paclook)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "paclook maintainers <maintainers@users.noreply.c-seed-8d998ffe.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "TIM images of PlayStation .pac archives as BMP files")
set(CPACK_PACKAGE_DESCRIPTION
  "paclook reads the .pac archives of one PlayStation game, finds the TIM images\n"
  "in them and writes each as a Windows BMP file. On a PC-98 it shows them on the\n"
  "screen. paclook-sim and paclook-view run it on a simulated PC-98, with\n"
  "screenshots and a trace, or live in a window. paclook-put puts edited BMP\n"
  "and PNG images back into their archive.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
