# Installation and packages. Linux: `cmake --build build --target package` makes
# skyquilt_<version>_<arch>.deb. Windows (cross-built): the NSIS installer and a zip of the same
# files (SkyquiltWindowsPackage.cmake).
if(WIN32)
  include(SkyquiltWindowsPackage)
  return()
endif()

include(GNUInstallDirs)

install(TARGETS skyquilt-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(SKYQUILT_GUI)
  install(TARGETS skyquilt RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES packaging/skyquilt.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES packaging/skyquilt.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# Debian keeps man pages compressed; -n leaves the name and time out, so builds agree.
set(_man_gz ${PROJECT_BINARY_DIR}/packaging/skyquilt-cli.1.gz)
add_custom_command(OUTPUT ${_man_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
  COMMAND gzip -n -9 -c ${PROJECT_SOURCE_DIR}/packaging/skyquilt-cli.1 > ${_man_gz}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/skyquilt-cli.1
  VERBATIM)
add_custom_target(skyquilt_man_page ALL DEPENDS ${_man_gz})
install(FILES ${_man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES packaging/skyquilt-live.service packaging/skyquilt-serve.service
        DESTINATION lib/systemd/system)
install(FILES packaging/skyquilt-live.default DESTINATION /etc/default RENAME skyquilt-live)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skyquilt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Skyquilt VESK Lab")
set(CPACK_PACKAGE_CONTACT "Skyquilt VESK Lab developers <skyquilt@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "hourly radio meteor counts for the VESK network: monthly files, charts, uploads")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Turns the output of meteor detection programs (HROFFT, MAnalyzer, Meteor MSD Soft, "
       "Spectrum Lab, Meteor v 8) into the VESK network's monthly table of hourly counts, "
       "draws it as a colour chart and uploads both. Includes the desktop program, the "
       "command-line tool and a systemd service for stations that run unattended.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The debugging symbols of a RelWithDebInfo build would triple the package.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-dejavu-extra")
if(SKYQUILT_GUI)
  # The window needs a platform plugin, which Qt's library only recommends.
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", qt6-qpa-plugins")
endif()
# The Qt, curl, PNG, JPEG and deflate libraries from what the programs link, when the tool
# that finds them is there; otherwise named here.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS
         ", libc6, libstdc++6, libcurl4, libpng16-16, libjpeg62-turbo, libdeflate0, zlib1g"
         ", libfreetype6, libfontconfig1, libcpp-httplib0.11")
  if(SKYQUILT_GUI)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libqt6core6, libqt6gui6, libqt6widgets6")
  endif()
endif()
# The service's settings are the observer's: an upgrade keeps them.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/conffiles)
include(CPack)
