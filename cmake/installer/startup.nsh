; Included by CPack's NSIS template at the end of its install section.
;
; The uninstall entry's size, which the template does not give: the files of this section.
SectionGetSize 0 $0
WriteRegDWORD SHCTX "Software\Microsoft\Windows\CurrentVersion\Uninstall\${SKYQUILT_UNINSTALL_KEY}" \
  "EstimatedSize" $0

; On request, a station that starts at logon: live mode resumed in the station's working
; folder, from a shortcut in the Startup folder of the user who installs (the station's
; keeper; another account's logon must not start it). The folder offered first is the one the
; window's shortcuts start in, %USERPROFILE%\Skyquilt. A folder is taken only when it is a
; station (it holds COLOR.INI, which the program writes where it runs). A silent install makes
; the shortcut only when asked with /STATION=FOLDER; a folder that is no station then makes
; none and ends the installer with exit code 2.
!include FileFunc.nsh
${GetParameters} $R0
ClearErrors
${GetOptions} $R0 "/STATION=" $R1
IfErrors 0 skyquilt_station_given
  IfSilent skyquilt_no_startup
  MessageBox MB_YESNO|MB_ICONQUESTION \
    "Start a station's live mode at each logon?$\r$\n$\r$\nChoose the station's working folder next (the folder where its live mode was last started). A shortcut in your Startup folder then runs:$\r$\nskyquilt-cli live --resume --workdir FOLDER" \
    IDNO skyquilt_no_startup
  StrCpy $R1 "$PROFILE\Skyquilt"
skyquilt_choose_station:
  nsDialogs::SelectFolderDialog "The station's working folder" "$R1"
  Pop $R1
  StrCmp $R1 "error" skyquilt_no_startup
skyquilt_station_given:
IfFileExists "$R1\COLOR.INI" skyquilt_make_startup
  IfSilent 0 +3
    SetErrorLevel 2
    Goto skyquilt_no_startup
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
    "$R1 is not a station's working folder: it has no COLOR.INI.$\r$\n$\r$\nStart live mode there once first (the window's Live menu, with the window started in that folder, or skyquilt-cli live SOURCE PATH --workdir FOLDER), then choose it here." \
    IDRETRY skyquilt_choose_station
  Goto skyquilt_no_startup
skyquilt_make_startup:
  StrCpy $R2 "all"
  IfShellVarContextAll +2
    StrCpy $R2 "current"
  SetShellVarContext current
  SetOutPath "$R1"
  ; Minimised: the console comes to the front only when the start fails, and then waits for
  ; a key.
  CreateShortCut "$SMSTARTUP\Skyquilt VESK Lab station.lnk" "$INSTDIR\skyquilt-cli.exe" \
    'live --resume --at-logon --workdir "$R1"' "" "" SW_SHOWMINIMIZED
  SetOutPath "$INSTDIR"
  StrCmp $R2 "all" 0 +2
    SetShellVarContext all
skyquilt_no_startup:
