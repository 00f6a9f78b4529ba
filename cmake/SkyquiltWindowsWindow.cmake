# The window in the Windows installer: skyquilt.exe with what windeployqt would put beside it
# (Qt's Core, Gui and Widgets DLLs, the Windows platform plugin, the JPEG image format - PNG is
# inside Qt Gui -, the Windows Vista style, and the mingw-w64 runtime DLLs the Qt DLLs were
# built against), a Start-menu entry and a desktop shortcut. Both shortcuts start the window
# in the station's working folder %USERPROFILE%\Skyquilt, which the installer creates: the
# window writes its data, img and vesk folders and its settings in the folder it starts in,
# and users cannot write the install folder. Wine expands %USERPROFILE% in a shortcut's start
# folder as Windows does. Included by SkyquiltWindowsPackage.cmake, whose CPack variables are
# verbatim.
install(TARGETS skyquilt RUNTIME DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
        DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
install(FILES $<TARGET_FILE:Qt6::QJpegPlugin> DESTINATION imageformats)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)

# The compiler knows where its own runtime DLLs are.
foreach(_dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_dll}
                  OUTPUT_VARIABLE _path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${_path}" OR NOT EXISTS "${_path}")
    message(FATAL_ERROR "The mingw-w64 runtime ${_dll} was not found beside the compiler")
  endif()
  install(FILES ${_path} DESTINATION .)
endforeach()

# Each after a line break: the variables may hold a line already.
string(APPEND CPACK_NSIS_CREATE_ICONS_EXTRA "\n" [=[
  CreateDirectory "$PROFILE\Skyquilt"
  StrCpy $OUTDIR "%USERPROFILE%\Skyquilt"
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\Skyquilt VESK Lab.lnk" "$INSTDIR\skyquilt.exe"
  CreateShortCut "$DESKTOP\Skyquilt VESK Lab.lnk" "$INSTDIR\skyquilt.exe"
  SetOutPath "$INSTDIR"
]=])
string(APPEND CPACK_NSIS_DELETE_ICONS_EXTRA "\n" [=[
  Delete "$SMPROGRAMS\$MUI_TEMP\Skyquilt VESK Lab.lnk"
  Delete "$DESKTOP\Skyquilt VESK Lab.lnk"
]=])
