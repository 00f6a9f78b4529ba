# The Windows installer (CPack's NSIS generator) and a zip of the same files: skyquilt-cli.exe
# (static: nothing else to install), the DejaVu fonts beside it in fonts\ (Windows has no
# fontconfig), Start-menu entries, a Startup shortcut on request and an uninstaller.
set(SKYQUILT_FONT_SOURCE /usr/share/fonts/truetype/dejavu CACHE PATH
    "Where the DejaVu fonts shipped with the Windows program are taken from")
set(_fonts ${SKYQUILT_FONT_SOURCE}/DejaVuSans.ttf ${SKYQUILT_FONT_SOURCE}/DejaVuSans-Bold.ttf)

# Every program of the build in bin\ with the fonts beside it, as installed: the tests run
# the charts exactly as a user's copy draws them.
file(COPY ${_fonts} DESTINATION ${PROJECT_BINARY_DIR}/bin/fonts)

install(TARGETS skyquilt-cli RUNTIME DESTINATION .)
install(FILES ${_fonts} DESTINATION fonts)
install(FILES /usr/share/doc/fonts-dejavu-core/copyright DESTINATION fonts
        RENAME LICENSE-DejaVu.txt)
# README.txt with CR LF line ends, as Notepad shows them.
file(READ ${PROJECT_SOURCE_DIR}/README.md _readme)
string(REPLACE "\n" "\r\n" _readme "${_readme}")
file(WRITE ${PROJECT_BINARY_DIR}/README.txt "${_readme}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)

set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_PACKAGE_NAME skyquilt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Skyquilt VESK Lab")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "hourly radio meteor counts for the VESK network: monthly files, charts, uploads")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Skyquilt VESK Lab")
set(CPACK_PACKAGE_FILE_NAME skyquilt-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME "Skyquilt VESK Lab")
# Also the Start-menu folder's name, the same from one version to the next.
set(CPACK_NSIS_PACKAGE_NAME "Skyquilt VESK Lab")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# The uninstall entry (Apps and features): the program's own icon, not its folder.
set(CPACK_NSIS_INSTALLED_ICON_NAME skyquilt-cli.exe)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "skyquilt ${PROJECT_VERSION}")
# A 64-bit installer, as the program: it runs where 32-bit programs cannot (wine without its
# 32-bit part).
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
# The Start menu: the README (how to start the command-line tool and run a station at logon)
# and a command prompt in the program's folder; on request, a Startup-folder shortcut that
# resumes a station's live mode at logon (cmake/installer/*.nsh, NSIS kept in its own files).
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_NSIS_MENU_LINKS "README.txt" "Skyquilt VESK Lab README")
set(CPACK_NSIS_CREATE_ICONS_EXTRA "!include \"${PROJECT_SOURCE_DIR}/cmake/installer/menu.nsh\"")
set(CPACK_NSIS_DELETE_ICONS_EXTRA
    "Delete \"$SMPROGRAMS\\$MUI_TEMP\\Skyquilt VESK Lab command line.lnk\"")
set(_uninstall_key "!define SKYQUILT_UNINSTALL_KEY \"${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}\"")
set(_vendor_key "Software\\${CPACK_PACKAGE_VENDOR}")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "${_uninstall_key}
!include \"${PROJECT_SOURCE_DIR}/cmake/installer/startup.nsh\"")
# The uninstaller takes the Startup shortcut away (from this user's folder, and the all-users
# one where older installers put it), and leaves no empty vendor key behind: the template
# deletes only the key below it.
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "
Delete \"$SMSTARTUP\\Skyquilt VESK Lab station.lnk\"
IfShellVarContextAll 0 skyquilt_startup_gone
  SetShellVarContext current
  Delete \"$SMSTARTUP\\Skyquilt VESK Lab station.lnk\"
  SetShellVarContext all
skyquilt_startup_gone:
DeleteRegKey SHCTX \"${_vendor_key}\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}\"
DeleteRegKey /ifempty SHCTX \"${_vendor_key}\"")
if(SKYQUILT_GUI)
  include(SkyquiltWindowsWindow)
endif()
include(CPack)
