# Install layout (freedesktop conventions under the prefix) and the Debian package.
include(GNUInstallDirs)

set(ZENDRY_APP_ID org.example.Zendry)
set(zendry_data ${PROJECT_SOURCE_DIR}/data)
set(zendry_icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

install(TARGETS zendry RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${zendry_data}/${ZENDRY_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${zendry_data}/${ZENDRY_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${zendry_data}/icons/scalable/${ZENDRY_APP_ID}.svg DESTINATION ${zendry_icons}/scalable/apps)
foreach(size 48x48 256x256)
  install(FILES ${zendry_data}/icons/${size}/${ZENDRY_APP_ID}.png DESTINATION ${zendry_icons}/${size}/apps)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Debian package: `make package` runs `cpack -G DEB` in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zendry)
set(CPACK_PACKAGE_VENDOR "The Zendry developers")
set(CPACK_PACKAGE_CONTACT "Zendry developers <dev@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small editor for plain-text and rich-text documents")
set(CPACK_PACKAGE_DESCRIPTION "Zendry opens and saves plain-text and RTF files, remembers recent files, \
finds and replaces text, sets fonts, colours, alignment and styles, colours HTML tags, inserts the time and date, \
prints with one-inch margins and checks spelling with the installed Hunspell dictionaries.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zendry developers <dev@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://example.org/zendry)
# The libraries the binary links are found by dpkg-shlibdeps where it is available; the list below also names
# them and what is loaded at run time (platform plugins, libcups on the first print, Enchant's dictionaries,
# the fonts). qt6-wayland is left out on purpose: xdg-shell has no stay-on-top, so the window runs through
# XWayland and keeps that hint.
# fonts-liberation stands in for Arial, the editor's design font; fonts-dejavu-core is fontconfig's default
# sans-serif, which a face that is not installed falls back to: with Liberation alone that fallback is
# Liberation Mono, a typewriter face.
find_program(ZENDRY_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ZENDRY_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
# The save reads the document through Qt's private API, which holds only for the Qt it was built with.
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-base-abi (= ${Qt6_VERSION})" libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 qt6-qpa-plugins
  libenchant-2-2 "hunspell-en-us | hunspell-dictionary" libcups2
  fonts-liberation fonts-dejavu-core)
# Printing goes through libcups to a CUPS scheduler: the local one, or one that the client configuration names.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS cups)

include(CPack)
