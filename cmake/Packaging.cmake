# Installing the client like a desktop program: the executable, its desktop entry, the icon
# (SVG and the hicolor PNG sizes), AppStream metadata and the man page. `cpack -G DEB` makes
# the Debian package of them (scripts/package.sh). Only the client has install rules: the
# simulator, the local cloud, tests, benchmarks and tools stay out of the package.
# The translations are compiled into the executable (its resources), so they travel with it.
include(GNUInstallDirs)

set(ORB_APP_NAME orbiot) # the executable, the window's class (StartupWMClass), ORBAplicativo::Nome
set(ORB_APP_ID "com.example.orbiot" CACHE STRING "Desktop entry, icon and AppStream id (reverse-domain form)")
set(ORB_SCREENSHOT_URL "${ORB_CONTACT_SITE}/orbiot/screenshots/list_dark_en.png" CACHE STRING
    "Where docs/screenshots/list_dark_en.png is published (the AppStream screenshot)")
if(NOT ORB_APP_ID MATCHES "^[a-z][a-z0-9]*(\\.[a-z][a-z0-9_]*)+$")
  message(FATAL_ERROR "ORB_APP_ID must be a reverse-domain name like com.example.orbiot, is '${ORB_APP_ID}'")
endif()
target_compile_definitions(orbapp PUBLIC ORB_APP_ID="${ORB_APP_ID}")

# The version and release date are written once, in the program; the package takes them from
# there and refuses a project version that says otherwise.
file(READ ${PROJECT_SOURCE_DIR}/cloud/ORBVersao.cpp _orb_versao)
string(REGEX MATCH "VersaoAplicativo{QString\\(\\), ([0-9]+), ([0-9]+), ([0-9]+), ([0-9]+)," _ "${_orb_versao}")
set(_orb_versao_programa "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}.${CMAKE_MATCH_4}")
set(ORB_VERSAO_EXIBIDA "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}") # as the drawer and --version show it
if(NOT _orb_versao_programa STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "project(VERSION ${PROJECT_VERSION}) differs from the program's version ${_orb_versao_programa} (cloud/ORBVersao.cpp)")
endif()
string(REGEX MATCH "VersaoAplicativoData = \"([0-9][0-9])/([0-9][0-9])/([0-9][0-9][0-9][0-9])\"" _ "${_orb_versao}")
if(NOT CMAKE_MATCH_3)
  message(FATAL_ERROR "no build date dd/mm/yyyy in cloud/ORBVersao.cpp")
endif()
set(ORB_RELEASE_DATE "${CMAKE_MATCH_3}-${CMAKE_MATCH_2}-${CMAKE_MATCH_1}")

set(_orb_pkg ${CMAKE_BINARY_DIR}/packaging)
set(_orb_src ${PROJECT_SOURCE_DIR}/packaging)
configure_file(${_orb_src}/orbiot.desktop.in ${_orb_pkg}/${ORB_APP_ID}.desktop @ONLY)
configure_file(${_orb_src}/orbiot.metainfo.xml.in ${_orb_pkg}/${ORB_APP_ID}.metainfo.xml @ONLY)

# PNG icons rendered from the SVG at build time; the man page compressed as Debian keeps them.
set(ORB_ICON_SIZES 16 22 24 32 48 64 128 256)
set(_orb_pngs)
foreach(_s ${ORB_ICON_SIZES})
  list(APPEND _orb_pngs ${_orb_pkg}/icons/${_s}/orbiot.png)
endforeach()
add_custom_command(OUTPUT ${_orb_pngs}
  COMMAND orb_appicon ${_orb_src}/orbiot.svg ${_orb_pkg}/icons ${ORB_ICON_SIZES}
  DEPENDS orb_appicon ${_orb_src}/orbiot.svg
  COMMENT "Rendering the program's icon" VERBATIM)
add_custom_command(OUTPUT ${_orb_pkg}/orbiot.1.gz
  COMMAND sh -c "gzip -9 -n -c \"$0\" > \"$1\"" ${_orb_src}/orbiot.1 ${_orb_pkg}/orbiot.1.gz
  DEPENDS ${_orb_src}/orbiot.1 VERBATIM)
add_custom_target(orbiot_desktop_files ALL DEPENDS ${_orb_pngs} ${_orb_pkg}/orbiot.1.gz)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS orbiot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${_orb_pkg}/${ORB_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_orb_pkg}/${ORB_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${_orb_src}/orbiot.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${ORB_APP_ID}.svg)
foreach(_s ${ORB_ICON_SIZES})
  install(FILES ${_orb_pkg}/icons/${_s}/orbiot.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_s}x${_s}/apps
          RENAME ${ORB_APP_ID}.png)
endforeach()
install(FILES ${_orb_pkg}/orbiot.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ORB_APP_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "monitoring client for CNC machine tools")
set(CPACK_PACKAGE_DESCRIPTION
    "A touch-friendly desktop program that registers CNC machines by serial and follows their live state over MQTT (running, stopped, off, in alarm), draws each machine's live dashboard, shows its history and keeps its maintenance schedule and jobs.")
set(CPACK_PACKAGE_CONTACT "${ORB_CONTACT_EMAIL}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "OrbIoT <${ORB_CONTACT_EMAIL}>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ORB_CONTACT_SITE}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Stripped at packaging time: the package can be made from any build, also the tests' one.
set(CPACK_STRIP_FILES ON)
# The libraries the executable links come from dpkg-shlibdeps. Qt loads its platform plugin
# (xcb) at run time, which no link shows: that package is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-roboto")
include(CPack)
