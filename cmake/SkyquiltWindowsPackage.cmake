# The Windows installer (CPack's NSIS generator) and a zip of the same files: skyquilt-cli.exe
# (static: nothing else to install), the DejaVu fonts beside it in fonts\ (Windows has no
# fontconfig), a Start-menu entry, an uninstaller, and on request a Startup-folder shortcut
# that starts live mode at logon.
set(SKYQUILT_FONT_SOURCE /usr/share/fonts/truetype/dejavu CACHE PATH
    "Where the DejaVu fonts shipped with the Windows program are taken from")
set(_fonts ${SKYQUILT_FONT_SOURCE}/DejaVuSans.ttf ${SKYQUILT_FONT_SOURCE}/DejaVuSans-Bold.ttf)

# Every program of the build in bin\ with the fonts beside it, as installed: the tests run
# the charts exactly as a user's copy draws them.
file(COPY ${_fonts} DESTINATION ${PROJECT_BINARY_DIR}/bin/fonts)

install(TARGETS skyquilt-cli RUNTIME DESTINATION .)
if(SKYQUILT_GUI)
  install(TARGETS skyquilt RUNTIME DESTINATION .)
endif()
install(FILES ${_fonts} DESTINATION fonts)
install(FILES /usr/share/doc/fonts-dejavu-core/copyright DESTINATION fonts
        RENAME LICENSE-DejaVu.txt)
install(FILES README.md DESTINATION . RENAME README.txt)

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
set(CPACK_NSIS_PACKAGE_NAME "Skyquilt VESK Lab ${PROJECT_VERSION}")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# The Start menu: a command prompt in the program's folder (the window's entry joins it when
# the window is built for Windows).
set(CPACK_NSIS_CREATE_ICONS_EXTRA [=[
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\Skyquilt command line.lnk" "$SYSDIR\cmd.exe" '/K cd /d "$INSTDIR" && skyquilt-cli.exe --help'
]=])
set(CPACK_NSIS_DELETE_ICONS_EXTRA [=[
  Delete "$SMPROGRAMS\$MUI_TEMP\Skyquilt command line.lnk"
]=])
# A station that runs unattended: live mode resumed at each logon, in the working folder
# Documents\Skyquilt (the shortcut's properties change it). Asked, never on a silent install.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [=[
  MessageBox MB_YESNO "Start Skyquilt live mode (skyquilt-cli live --resume) at every logon, with the working folder $DOCUMENTS\Skyquilt?" /SD IDNO IDNO skyquilt_no_startup
  CreateDirectory "$DOCUMENTS\Skyquilt"
  CreateShortCut "$SMSTARTUP\Skyquilt live mode.lnk" "$INSTDIR\skyquilt-cli.exe" 'live --resume --workdir "$DOCUMENTS\Skyquilt"' "" "" SW_SHOWMINIMIZED
  skyquilt_no_startup:
]=])
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS [=[
  Delete "$SMSTARTUP\Skyquilt live mode.lnk"
]=])
include(CPack)
