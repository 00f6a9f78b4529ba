; On request, a station that starts at logon (included by CPack's NSIS template at the end of
; its install section): live mode resumed in the station's working folder, from a shortcut in
; the Startup folder. A silent install makes none.
MessageBox MB_YESNO|MB_ICONQUESTION \
  "Start a station's live mode at each logon?$\r$\n$\r$\nChoose the station's working folder next (the folder where its live mode was last started). A shortcut in the Startup folder then runs:$\r$\nskyquilt-cli live --resume --workdir FOLDER" \
  /SD IDNO IDNO skyquilt_no_startup
nsDialogs::SelectFolderDialog "The station's working folder" "$DOCUMENTS"
Pop $0
StrCmp $0 "error" skyquilt_no_startup
SetOutPath "$0"
CreateShortCut "$SMSTARTUP\Skyquilt VESK Lab station.lnk" "$INSTDIR\skyquilt-cli.exe" \
  'live --resume --workdir "$0"' "" "" SW_SHOWMINIMIZED
SetOutPath "$INSTDIR"
skyquilt_no_startup:
