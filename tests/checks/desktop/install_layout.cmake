# Installs the build into PREFIX and checks that every desktop file lands where the freedesktop conventions put it.
# Run as: cmake -DBUILD_DIR=... -DPREFIX=... -DAPP_ID=... -P install_layout.cmake
foreach(var BUILD_DIR PREFIX APP_ID)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${PREFIX})
# Naming the default component keeps the build's own install_manifest.txt (from a real install) untouched.
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --component Unspecified
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()

set(failures)
macro(fail text)
  list(APPEND failures "${text}")
endmacro()

set(icons share/icons/hicolor)
set(expected
  bin/zendry
  share/applications/${APP_ID}.desktop
  share/metainfo/${APP_ID}.metainfo.xml
  ${icons}/scalable/apps/${APP_ID}.svg
  ${icons}/48x48/apps/${APP_ID}.png
  ${icons}/256x256/apps/${APP_ID}.png)
foreach(path IN LISTS expected)
  if(NOT EXISTS ${PREFIX}/${path})
    fail("missing ${path}")
  endif()
endforeach()

# A PNG's width and height are big-endian 32-bit words at byte 16 of the IHDR chunk.
foreach(size 48 256)
  set(png ${PREFIX}/${icons}/${size}x${size}/apps/${APP_ID}.png)
  if(EXISTS ${png})
    file(READ ${png} header OFFSET 0 LIMIT 24 HEX)
    math(EXPR want "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(REGEX REPLACE "^0x" "" want "${want}")
    string(LENGTH "${want}" len)
    math(EXPR pad "8 - ${len}")
    string(REPEAT "0" ${pad} zeros)
    set(want "${zeros}${want}")
    string(SUBSTRING "${header}" 0 16 signature)
    string(SUBSTRING "${header}" 32 16 dimensions)
    if(NOT signature STREQUAL "89504e470d0a1a0a")
      fail("${size}x${size} icon is not a PNG")
    elseif(NOT dimensions STREQUAL "${want}${want}")
      fail("${size}x${size} icon has the wrong size (IHDR ${dimensions})")
    endif()
  endif()
endforeach()

# The entry must start the installed program and name the installed icon.
set(desktop ${PREFIX}/share/applications/${APP_ID}.desktop)
if(EXISTS ${desktop})
  file(STRINGS ${desktop} exec_line REGEX "^Exec=")
  file(STRINGS ${desktop} icon_line REGEX "^Icon=")
  if(NOT exec_line STREQUAL "Exec=zendry")
    fail("desktop entry has '${exec_line}', expected 'Exec=zendry'")
  endif()
  if(NOT icon_line STREQUAL "Icon=${APP_ID}")
    fail("desktop entry has '${icon_line}', expected 'Icon=${APP_ID}'")
  endif()
endif()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "install layout under ${PREFIX}:\n  ${text}")
endif()
message(STATUS "install layout under ${PREFIX} is complete")
