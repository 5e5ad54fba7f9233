; Norvane's per-user installer. Built by scripts/build-windows.sh:
;   makensis -DBUILD=<build folder> -DVERSION=<x.y.z> -DPUBLISHER=<name> -DOUTFILE=<setup.exe> norvane.nsi
; The icon is the app's own (BUILD/windows-resources/norvane.ico).
; -DSIGN=<command>: the uninstaller and the installer are signed with it once written
; (scripts/release.sh passes scripts/authenticode-sign.sh).
; Switches: /S quiet; /P passive (progress shown, no questions, closes itself);
; --restart [args...] last on the line: start the app again with those arguments when done.
Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "WinMessages.nsh"
!include "StrFunc.nsh"
!include "Win\COM.nsh"
!include "Win\Propkey.nsh"
${StrStr}

!define APP "Norvane"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"
!define APP_KEY "Software\${APP}"
; The Application User Model ID norvane.exe gives itself (app_identifier in core/identity.h).
!define APP_ID "app.norvane.desktop"

!ifdef SIGN
  !uninstfinalize '"${SIGN}" "%1"' = 0
  !finalize '"${SIGN}" "%1"' = 0
!endif

Name "${APP}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP}"
InstallDirRegKey HKCU "${APP_KEY}" "InstallDir"
BrandingText "${APP} ${VERSION}"

; The same icon, publisher and version as norvane.exe, in the installer and the uninstaller.
!ifndef PUBLISHER
  !define PUBLISHER "${APP}"
!endif
!if /FileExists "${BUILD}/windows-resources/norvane.ico"
  !define MUI_ICON "${BUILD}/windows-resources/norvane.ico"
  !define MUI_UNICON "${BUILD}/windows-resources/norvane.ico"
!endif
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${APP}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${APP} installer"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) ${PUBLISHER}"

Var Passive
Var Restart
Var RestartArgs

!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenPassive
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/P" $1
  ${IfNot} ${Errors}
    StrCpy $Passive 1
  ${EndIf}
  ; Everything after the marker is the app's own command line, already quoted.
  ${StrStr} $1 $CMDLINE " --restart"
  ${If} $1 != ""
    StrCpy $Restart 1
    StrCpy $RestartArgs $1 "" 10
  ${EndIf}
  ; A first install follows LOCALAPPDATA as the environment gives it.
  ReadRegStr $1 HKCU "${APP_KEY}" "InstallDir"
  ReadEnvStr $2 LOCALAPPDATA
  ${If} $1 == ""
  ${AndIf} $2 != ""
    StrCpy $INSTDIR "$2\Programs\${APP}"
  ${EndIf}
FunctionEnd

Function SkipWhenPassive
  ${If} $Passive == 1
    Abort
  ${EndIf}
FunctionEnd

; A running Norvane holds its program: ask its main window to close (as its close button does),
; then wait for the program to be free. An update is started by the app itself, which exits
; right after. If it is still held, say so and stop before anything is changed.
!macro CLOSE_APP un
Function ${un}CloseApp
  FindWindow $0 "NorvaneWindow" "${APP}"
  ${If} $0 <> 0
    SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=5000
  ${EndIf}
  StrCpy $0 0
  ${DoWhile} ${FileExists} "$INSTDIR\norvane.exe"
    ClearErrors
    FileOpen $1 "$INSTDIR\norvane.exe" a
    ${IfNot} ${Errors}
      FileClose $1
      Return
    ${EndIf}
    IntOp $0 $0 + 1
    ${If} $0 > 150
      ${IfNot} ${Silent}
        MessageBox MB_OK|MB_ICONEXCLAMATION "Norvane is still running and could not be closed. Close it, then run this again."
      ${EndIf}
      SetErrorLevel 2
      Quit
    ${EndIf}
    Sleep 100
  ${Loop}
FunctionEnd
!macroend
!insertmacro CLOSE_APP ""
!insertmacro CLOSE_APP "un."

; The shortcut on the stack gets the app's Application User Model ID (System.AppUserModel.ID
; in its property store), so a pinned shortcut and the running app are one taskbar button.
; Nothing fails the install here: without it the app still runs, only grouped by its path.
Function SetShortcutAppId
  Exch $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  !insertmacro ComHlpr_CreateInProcInstance ${CLSID_ShellLink} ${IID_IShellLink} r1 ""
  ${If} $1 P<> 0
    ${IUnknown::QueryInterface} $1 '("${IID_IPersistFile}",.r2)'
    ${If} $2 P<> 0
      ${IPersistFile::Load} $2 '("$0",${STGM_READWRITE}).r3'
      ${If} $3 = 0
        ${IUnknown::QueryInterface} $1 '("${IID_IPropertyStore}",.r3)'
        ${If} $3 P<> 0
          System::Call '*${SYSSTRUCT_PROPERTYKEY}(${PKEY_AppUserModel_ID})p.r4'
          System::Call '*(&w64 "${APP_ID}")p.r5'
          System::Call '*${SYSSTRUCT_PROPVARIANT}(${VT_LPWSTR},,$5)p.r6'
          ${IPropertyStore::SetValue} $3 '($4,$6)'
          ${IPropertyStore::Commit} $3 ""
          System::Free $4
          System::Free $5
          System::Free $6
          ${IUnknown::Release} $3 ""
          ${IPersistFile::Save} $2 '("$0",1)'
        ${EndIf}
      ${EndIf}
      ${IUnknown::Release} $2 ""
    ${EndIf}
    ${IUnknown::Release} $1 ""
  ${EndIf}
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

Section "Install"
  ${If} $Passive == 1
    SetAutoClose true
  ${EndIf}
  Call CloseApp
  SetOutPath "$INSTDIR"
  !if /FileExists "${BUILD}/norvane.exe"
    File "${BUILD}/norvane.exe"
  !endif
  !if /FileExists "${BUILD}/WebView2Loader.dll"
    File "${BUILD}/WebView2Loader.dll"
  !endif
  !if /FileExists "${BUILD}/norvane-invoke.exe"
    File "${BUILD}/norvane-invoke.exe"
  !endif
  SetOutPath "$INSTDIR\resources"
  File "${BUILD}/resources/norvane-agent.jar"
  File "${BUILD}/resources/norvane-forge.jar"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  !if /FileExists "${BUILD}/norvane.exe"
    CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\norvane.exe"
    Push "$SMPROGRAMS\${APP}.lnk"
    Call SetShortcutAppId
  !endif

  WriteRegStr HKCU "${APP_KEY}" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\norvane.exe",0'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The WebView2 runtime's client key, machine-wide or per user; its "pv" is the version.
!define WEBVIEW2_KEY "Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
!define WEBVIEW2_PAGE "https://developer.microsoft.com/microsoft-edge/webview2/"

; Without the runtime the app cannot show its windows: offer Microsoft's page, only as a link
; (nothing is downloaded here), and only when someone is there to answer.
Function OfferWebView2
  ${If} ${Silent}
  ${OrIf} $Passive == 1
    Return
  ${EndIf}
  SetRegView 64
  ReadRegStr $0 HKLM "SOFTWARE\WOW6432Node\${WEBVIEW2_KEY}" "pv"
  ${If} $0 == ""
    ReadRegStr $0 HKLM "SOFTWARE\${WEBVIEW2_KEY}" "pv"
  ${EndIf}
  ${If} $0 == ""
    ReadRegStr $0 HKCU "Software\${WEBVIEW2_KEY}" "pv"
  ${EndIf}
  ${If} $0 == ""
  ${OrIf} $0 == "0.0.0.0"
    MessageBox MB_YESNO|MB_ICONINFORMATION "Norvane needs the Microsoft Edge WebView2 Runtime, which is not installed on this computer.$\n$\nOpen Microsoft's download page now?" IDNO +2
      ExecShell "open" "${WEBVIEW2_PAGE}"
  ${EndIf}
FunctionEnd

Function .onInstSuccess
  Call OfferWebView2
  ${If} $Restart == 1
  ${AndIf} ${FileExists} "$INSTDIR\norvane.exe"
    Exec '"$INSTDIR\norvane.exe"$RestartArgs'
  ${EndIf}
FunctionEnd

; Only what the installer put there goes, and the web view's own data folder; the player's
; data (LOCALAPPDATA\Norvane) stays.
Section "Uninstall"
  Call un.CloseApp
  Delete "$INSTDIR\norvane.exe"
  Delete "$INSTDIR\WebView2Loader.dll"
  Delete "$INSTDIR\norvane-invoke.exe"
  Delete "$INSTDIR\resources\norvane-agent.jar"
  Delete "$INSTDIR\resources\norvane-forge.jar"
  RMDir "$INSTDIR\resources"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${APP}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "${APP_KEY}"
  ; The app's web view data folder follows LOCALAPPDATA as the app reads it.
  ReadEnvStr $0 LOCALAPPDATA
  ${If} $0 == ""
    StrCpy $0 $LOCALAPPDATA
  ${EndIf}
  RMDir /r "$0\app.norvane.desktop\webview"
  RMDir "$0\app.norvane.desktop"
SectionEnd
