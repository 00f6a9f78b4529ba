; The installer's extra Start-menu entry (included by CPack's NSIS template where it makes the
; Start-menu folder): a command prompt in the program's folder, where skyquilt-cli.exe runs as
; the README shows. A shortcut starts in the output folder current when it is made.
SetOutPath "$INSTDIR"
CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\Skyquilt VESK Lab command line.lnk" \
  "$SYSDIR\cmd.exe" "/k skyquilt-cli.exe --help"
