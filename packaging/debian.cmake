# The Debian package, made by CPack from the install rules of the component
# "quillbox": the program and quillbox-lex, the manual pages, and what Debian
# wants in /usr/share/doc/quillbox/ (README, copyright, compressed changelog).
# scripts/debian-package.sh runs it on a Release tree.
include(GNUInstallDirs)
set(QUILLBOX_MAINTAINER "The Quillbox project <quillbox@quillbox.invalid>" CACHE STRING
  "The Debian package's maintainer, name <address>")
set(doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/quillbox)
set(generated ${CMAKE_BINARY_DIR}/packaging)

# The changelog's date is the commit's, so that a package of one commit is
# always the same.
execute_process(COMMAND git log -1 --format=%cD WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  OUTPUT_VARIABLE QUILLBOX_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT QUILLBOX_RELEASE_DATE)
  set(QUILLBOX_RELEASE_DATE "Thu, 01 Jan 1970 00:00:00 +0000")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${generated}/changelog @ONLY)

# Debian's manual pages and changelogs are gzipped, without a name or time inside.
set(compressed)
foreach(source ${generated}/changelog ${CMAKE_CURRENT_LIST_DIR}/quillbox.1 ${CMAKE_CURRENT_LIST_DIR}/quillbox-lex.1)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${generated}/${name}.gz
    COMMAND gzip -9nc ${source} > ${generated}/${name}.gz
    DEPENDS ${source} VERBATIM)
  list(APPEND compressed ${generated}/${name}.gz)
endforeach()
add_custom_target(quillbox-package-files ALL DEPENDS ${compressed})

install(TARGETS quillbox quillbox-lex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT quillbox)
install(FILES ${generated}/quillbox.1.gz ${generated}/quillbox-lex.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT quillbox)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/user-guide.md
  ${CMAKE_CURRENT_LIST_DIR}/copyright ${generated}/changelog.gz DESTINATION ${doc} COMPONENT quillbox)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillbox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QUILLBOX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILLBOX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "snippet library for the PureBasic IDE")
set(CPACK_PACKAGE_DESCRIPTION "Quillbox keeps PureBasic snippets in an ordinary folder tree and shows them
beside two read-only previews, highlighted and folded in the IDE's own look.
Started by the IDE as a tool, it lies over the editor and pastes an
XIncludeFile line or a snippet's code at the caret, opens snippets in the
IDE, finds them by name, declaration or text, and makes new ones from the
IDE's selection.")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The tree's icons, a font for the previews, and the desktop's opener.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "adwaita-icon-theme, fonts-dejavu-core, xdg-utils")
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_COMPONENTS_ALL quillbox)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Quillbox;quillbox;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
