# Install rules: the program and its word base share one folder, because the
# program reads brivela.dat beside its executable; bin/brivela links to it.
# The desktop entry, icons, AppStream metainfo and man pages go to the usual
# freedesktop places under the prefix.
set(BRIVELA_PROGRAM_DIR lib/brivela)
set(BRIVELA_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(BRIVELA_APP_ID example.quennic.Brivela)
# Everything belongs to the brivela package but the dictd database below.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME brivela)

install(TARGETS brivela RUNTIME DESTINATION ${BRIVELA_PROGRAM_DIR})
install(FILES ${CMAKE_BINARY_DIR}/bin/brivela.dat DESTINATION ${BRIVELA_PROGRAM_DIR})
install(TARGETS brivela-base RUNTIME DESTINATION bin)

# A relative link, so that it points into the same prefix wherever it lands.
file(CREATE_LINK ../${BRIVELA_PROGRAM_DIR}/brivela ${CMAKE_CURRENT_BINARY_DIR}/brivela-link SYMBOLIC)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/brivela-link DESTINATION bin RENAME brivela)

install(FILES ${BRIVELA_PACKAGING_DIR}/brivela.desktop DESTINATION share/applications)
# The man pages and the metainfo carry the version of project(), filled in here.
set(BRIVELA_METAINFO ${CMAKE_CURRENT_BINARY_DIR}/${BRIVELA_APP_ID}.metainfo.xml)
configure_file(${BRIVELA_PACKAGING_DIR}/${BRIVELA_APP_ID}.metainfo.xml ${BRIVELA_METAINFO} @ONLY)
install(FILES ${BRIVELA_METAINFO} DESTINATION share/metainfo)
install(DIRECTORY ${BRIVELA_PACKAGING_DIR}/icons/hicolor DESTINATION share/icons)

# Man pages are installed compressed, as Debian keeps them.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(_brivela_man_pages)
foreach(_page brivela.1 brivela-base.1)
  set(_page_source ${CMAKE_CURRENT_BINARY_DIR}/man/${_page})
  set(_gz ${_page_source}.gz)
  configure_file(${BRIVELA_PACKAGING_DIR}/${_page} ${_page_source} @ONLY)
  add_custom_command(
    OUTPUT ${_gz}
    COMMAND ${GZIP_EXECUTABLE} -9nc ${_page_source} > ${_gz}
    DEPENDS ${_page_source}
    VERBATIM)
  list(APPEND _brivela_man_pages ${_gz})
endforeach()
add_custom_target(brivela_man_pages ALL DEPENDS ${_brivela_man_pages})
install(FILES ${_brivela_man_pages} DESTINATION share/man/man1)

# The dict-brivela package: the bundled word base as a dictd database, where
# Debian's dict-* packages put theirs (the build exports it in data/).
install(FILES ${CMAKE_BINARY_DIR}/dictd/brivela.index ${CMAKE_BINARY_DIR}/dictd/brivela.dict.dz
        DESTINATION share/dictd COMPONENT dictd)
