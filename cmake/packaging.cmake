# What `cmake --install` puts into a prefix, and the Debian package CPack makes of it
# (`cpack -G DEB` in the build folder). The game looks for its files beside its executable
# (app/content_folder.cpp), so the install tree can be moved as a whole.
include(GNUInstallDirs)

set(ZM_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/zombie-mission")
# The data folder as the installed executable sees it from its own folder: ../share/zombie-mission.
file(RELATIVE_PATH ZM_SHARE_FROM_BIN "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${ZM_INSTALL_DATADIR}")
# The font is the one the build folder's executable draws with; the install tree carries a copy
# with its licence, so an installed game draws the same text wherever it is put.
find_file(ZM_FONT_FILE DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH REQUIRED)
find_file(ZM_FONT_LICENCE copyright PATHS /usr/share/doc/fonts-dejavu-core NO_DEFAULT_PATH)

install(TARGETS zombie-mission RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/scenes/ DESTINATION ${ZM_INSTALL_DATADIR}/scenes)
install(FILES ${ZM_FONT_FILE} DESTINATION ${ZM_INSTALL_DATADIR}/fonts)
if(ZM_FONT_LICENCE)
  install(FILES ${ZM_FONT_LICENCE} DESTINATION ${ZM_INSTALL_DATADIR}/fonts RENAME DejaVu-copyright)
endif()

set(CPACK_PACKAGE_NAME zombie-mission)
set(CPACK_PACKAGE_VENDOR Quellbrook)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "First-person zombie-shooter mission game")
set(CPACK_PACKAGE_DESCRIPTION "Kill the zombies, rescue hostages, defuse bombs and defend zones over two modes of missions.\nWithout a display it plays its demo mission headless and prints what a player would see.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quellbrook <zombie-mission@quellbrook.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The Depends line: the Debian packages of the shared libraries the executable links, and the
# OpenGL and EGL loaders SDL opens at run time to make the window's context (with them, Mesa).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1")
include(CPack)
