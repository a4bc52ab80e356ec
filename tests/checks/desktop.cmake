# Desktop integration: install into a private prefix, check the layout, and run the freedesktop validators on the
# installed copies of the desktop entry and the AppStream metainfo.
set(desktop_app_id org.example.Zendry)
set(desktop_prefix ${CMAKE_CURRENT_BINARY_DIR}/desktop-install)

# A missing tool keeps its bare name, so the test fails with "Could not find executable" instead of passing.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
if(NOT DESKTOP_FILE_VALIDATE)
  set(DESKTOP_FILE_VALIDATE desktop-file-validate)
endif()
if(NOT APPSTREAMCLI)
  set(APPSTREAMCLI appstreamcli)
endif()

add_test(NAME desktop.install.layout
  COMMAND ${CMAKE_COMMAND}
    -DBUILD_DIR=${PROJECT_BINARY_DIR} -DPREFIX=${desktop_prefix} -DAPP_ID=${desktop_app_id}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/checks/desktop/install_layout.cmake)
set_tests_properties(desktop.install.layout PROPERTIES FIXTURES_SETUP desktop_installed)

add_test(NAME desktop.validate.desktop_entry
  COMMAND ${DESKTOP_FILE_VALIDATE} ${desktop_prefix}/share/applications/${desktop_app_id}.desktop)
# The validator exits 0 on warnings and hints; treat them as failures too.
set_tests_properties(desktop.validate.desktop_entry PROPERTIES
  FIXTURES_REQUIRED desktop_installed FAIL_REGULAR_EXPRESSION "error|warning|hint")

add_test(NAME desktop.validate.metainfo
  COMMAND ${APPSTREAMCLI} validate --no-net --strict --explain
    ${desktop_prefix}/share/metainfo/${desktop_app_id}.metainfo.xml)
set_tests_properties(desktop.validate.metainfo PROPERTIES FIXTURES_REQUIRED desktop_installed)

# The tree check also ties the metainfo to the desktop entry it launches.
add_test(NAME desktop.validate.installed_tree
  COMMAND ${APPSTREAMCLI} validate-tree --no-net --strict --explain ${desktop_prefix})
set_tests_properties(desktop.validate.installed_tree PROPERTIES FIXTURES_REQUIRED desktop_installed)
