; The Windows installer: per user (no administrator), 64-bit, with an uninstaller. It installs
; the window cadrimo.exe, cadrimo-calc.exe, the page and the README into
; %LOCALAPPDATA%\Programs\Cadrimo, a Start-menu entry "Cadrimo" that starts the window (which
; asks for the firmware's folder at the first Calculate: the working folder of a Start-menu
; entry is the program's own) and "Cadrimo (browser)" that opens the page in the default
; browser. PATH is left alone: NSIS's string limit would cut a long one. One install a user: a
; second one updates the first in place, in the folder it remembers. scripts/windows gives the
; defines:
;   makensis -DVERSION=20081215 -DBINARY_VERSION=2008.12.15.<build> -DWINDOW=... -DCALC=...
;            -DPAGE=... -DREADME=... -DLICENSE=... -DFFLATE_LICENSE=... -DICON=... -DSIDE_BITMAP=...
;            -DOUTFILE=... cadrimo.nsi
Unicode true
; The default x86 stub does nothing under a 64-bit-only wine and still exits 0.
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma
BrandingText "Cadrimo ${VERSION}"

!include "MUI2.nsh"
!include "FileFunc.nsh"

Name "Cadrimo"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Cadrimo"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Cadrimo"
; The folder of the install there is: the one a second install updates.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

; A version field is 16 bits: the date's parts, then the build.
VIProductVersion "${BINARY_VERSION}"
VIFileVersion "${BINARY_VERSION}"
VIAddVersionKey "ProductName" "Cadrimo"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "Cadrimo developers"
VIAddVersionKey "FileDescription" "Cadrimo installer"
VIAddVersionKey "FileVersion" "${BINARY_VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026-2027 Cadrimo developers, MIT licence"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
; The welcome and finish pages' picture: our icon, not NSIS's stock one.
!define MUI_WELCOMEFINISHPAGE_BITMAP "${SIDE_BITMAP}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\cadrimo.exe"
!define MUI_FINISHPAGE_RUN_PARAMETERS "--ask-folder"
!define MUI_FINISHPAGE_RUN_TEXT "Start Cadrimo"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipFolderWhenInstalled
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Installed already: the update goes where the first install is, so that no second copy is left
; without its uninstall entry; a silent install's /D= included.
Function .onInit
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    StrCmp $0 "" +2
    StrCpy $INSTDIR $0
FunctionEnd

Function SkipFolderWhenInstalled
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    StrCmp $0 "" +2
    Abort
FunctionEnd

Section
    SetOutPath "$INSTDIR"
    File "/oname=cadrimo.exe" "${WINDOW}"
    File "/oname=cadrimo-calc.exe" "${CALC}"
    File "/oname=cadrimo.html" "${PAGE}"
    File "/oname=README.txt" "${README}"
    File "/oname=LICENSE.txt" "${LICENSE}"
    File "/oname=LICENSE-fflate.txt" "${FFLATE_LICENSE}"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Cadrimo.lnk" "$INSTDIR\cadrimo.exe" "--ask-folder"
    CreateShortcut "$SMPROGRAMS\Cadrimo (browser).lnk" "$INSTDIR\cadrimo.html"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Cadrimo"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Cadrimo developers"
    ; cadrimo-calc.exe carries the icon.
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\cadrimo-calc.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\Cadrimo.lnk"
    Delete "$SMPROGRAMS\Cadrimo (browser).lnk"
    Delete "$INSTDIR\cadrimo.exe"
    Delete "$INSTDIR\cadrimo-calc.exe"
    Delete "$INSTDIR\cadrimo.html"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\LICENSE-fflate.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ; Made by the installer where no per-user program had made it; removed only while empty.
    RMDir "$LOCALAPPDATA\Programs"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
