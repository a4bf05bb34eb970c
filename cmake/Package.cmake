# The Debian packages, made by CPack from the install rules, one a component:
# brivela (the program, the tool, the word base) and dict-brivela (the word
# base as a dictd database).
#   cpack -G DEB --config build/CPackConfig.cmake
# The program's library dependencies are computed with dpkg-shlibdeps (dpkg-dev).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brivela)
set(CPACK_PACKAGE_VENDOR "Quennic Software")
set(CPACK_PACKAGE_CONTACT "Quennic Software <brivela@quennic.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dictionary of Russian computer slang")
# One string: separate quoted pieces would make a list, whose ';' ends up in the text.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Brivela explains the words of Russian computer slang: letter tabs, descriptions with links\n"
    "to related words and synonyms, a search box, tables of smileys, acronyms, kinds of users\n"
    "and file extensions, and random anecdotes. The package also carries brivela-base, the\n"
    "command-line tool that builds, unpacks and checks word bases.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY brivela)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL brivela dictd)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://quennic.example/)
set(CPACK_DEBIAN_BRIVELA_PACKAGE_NAME brivela)
set(CPACK_DEBIAN_BRIVELA_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_BRIVELA_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# The skin's face is DejaVu Sans: in another the menu captions overrun the
# menu bar's fixed height. Descriptions are laid out for a narrow face; without
# one their lines overrun.
set(CPACK_DEBIAN_BRIVELA_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-urw-base35 | fonts-liberation")

# dict-brivela: like Debian's own dict-* packages, the database in
# /usr/share/dictd/, registered with dictdconfig by its maintainer scripts.
set(CPACK_DEBIAN_DICTD_PACKAGE_NAME dict-brivela)
set(CPACK_DEBIAN_DICTD_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DICTD_PACKAGE_SECTION text)
set(CPACK_DEBIAN_DICTD_PACKAGE_DEPENDS "dictd | dict-server")
set(CPACK_DEBIAN_DICTD_PACKAGE_PROVIDES dictd-dictionary)
set(CPACK_DEBIAN_DICTD_PACKAGE_SUGGESTS "dict | dict-client")
# CPack puts the summary above each package's description.
string(CONCAT CPACK_DEBIAN_DICTD_DESCRIPTION
    "The cards of Brivela's word base as a database for the dictd server: every\n"
    "headword with its stressed caption, description and synonyms, for the dict\n"
    "client and any other reader of the DICT protocol.")
set(CPACK_DEBIAN_DICTD_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/dict-brivela/postinst ${PROJECT_SOURCE_DIR}/packaging/dict-brivela/postrm)
# Mode and owner of every file come from the install rules, not from the
# permissions of whoever builds the package.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)

if(BRIVELA_BUILD_TESTS)
  add_test(NAME desktop_file_validate
           COMMAND desktop-file-validate ${PROJECT_SOURCE_DIR}/packaging/brivela.desktop)
  add_test(NAME metainfo_validate
           COMMAND appstreamcli validate --no-net
                   ${BRIVELA_METAINFO})
  # Builds the package and checks what it installs and what it depends on.
  add_test(NAME package_contents
           COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-package.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(package_contents PROPERTIES TIMEOUT 300 RESOURCE_LOCK cpack)
endif()
