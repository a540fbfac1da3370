; SPDX-License-Identifier: MIT
; The Windows installer of chokecalc (NSIS 3, Modern UI 2), in Russian and
; English. A per-user install without administrator rights: the programs go
; to %LOCALAPPDATA%\Programs\chokecalc, a Start-menu entry and an entry in
; the list of installed programs (HKCU) are made, and the uninstaller
; removes every file, folder, shortcut and registry key the install made.
; Built by cmake/WindowsShipping.cmake:
;   makensis -DVERSION=1.1.0 -DSTAGE=<folder of the files> -DOUTFILE=<.exe>
;            [-DWINDOW_PROGRAM] -DPUBLISHER=... -DWEBSITE=... chokecalc.nsi
; A 64-bit installer: the programs are 64-bit, so it runs wherever they do,
; and needs no 32-bit layer (WoW64, or wine32 under Wine).
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma
; No file times in the installer: the same sources give the same bytes.
SetDateSave off

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\chokecalc"

Name "chokecalc ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\chokecalc"
BrandingText "chokecalc ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

!define MUI_ABORTWARNING
; The language asked at the start is kept under the program's own key, which
; the uninstaller removes.
!define MUI_LANGDLL_REGISTRY_ROOT HKCU
!define MUI_LANGDLL_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MUI_LANGDLL_REGISTRY_VALUENAME "InstallerLanguage"
; Asked before either language is chosen: in both.
!define MUI_LANGDLL_WINDOWTITLE "Язык / Language"
!define MUI_LANGDLL_INFO "Выберите язык / Please select a language."

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!ifdef WINDOW_PROGRAM
  !define MUI_FINISHPAGE_RUN "$INSTDIR\chokecalc.exe"
!endif
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; Russian first: the installer's language when Windows speaks neither.
!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "English"

LangString ShortcutComment ${LANG_RUSSIAN} "Расчет простых самодельных дросселей"
LangString ShortcutComment ${LANG_ENGLISH} "Turn counts for home-made chokes"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "chokecalc"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "chokecalc ${VERSION} setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "MIT License"

Function .onInit
  SetShellVarContext current
  ; A silent install takes Windows' language, or Russian, unasked.
  ${IfNot} ${Silent}
    !insertmacro MUI_LANGDLL_DISPLAY
  ${EndIf}
FunctionEnd

Function un.onInit
  SetShellVarContext current
  !insertmacro MUI_UNGETLANGUAGE
FunctionEnd

Section "chokecalc"
  SetOutPath "$INSTDIR"
!ifdef WINDOW_PROGRAM
  File "${STAGE}\chokecalc.exe"
!endif
  File "${STAGE}\chokecalc-cli.exe"
  File "${STAGE}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

!ifdef WINDOW_PROGRAM
  CreateShortcut "$SMPROGRAMS\chokecalc.lnk" "$INSTDIR\chokecalc.exe" "" \
      "$INSTDIR\chokecalc.exe" 0 SW_SHOWNORMAL "" "$(ShortcutComment)"
  !define DISPLAY_ICON "$INSTDIR\chokecalc.exe,0"
!else
  CreateShortcut "$SMPROGRAMS\chokecalc.lnk" "$INSTDIR\chokecalc-cli.exe" "--help" \
      "$INSTDIR\chokecalc-cli.exe" 0 SW_SHOWNORMAL "" "$(ShortcutComment)"
  !define DISPLAY_ICON "$INSTDIR\chokecalc-cli.exe,0"
!endif

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "chokecalc"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${WEBSITE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "${DISPLAY_ICON}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\chokecalc.lnk"
!ifdef WINDOW_PROGRAM
  Delete "$INSTDIR\chokecalc.exe"
!endif
  Delete "$INSTDIR\chokecalc-cli.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The folder of per-user programs, if the install made it and nothing else
  ; is in it now.
  RMDir "$LOCALAPPDATA\Programs"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; Windows always has the list's key; a fresh Wine prefix not until now.
  DeleteRegKey /ifempty HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall"
SectionEnd
