; The Windows installer: per user (no administrator), 64-bit, with an uninstaller. It installs
; the window cadrimo.exe, cadrimo-calc.exe, the page and the README into
; %LOCALAPPDATA%\Programs\Cadrimo, a Start-menu entry "Cadrimo" that starts the window (which
; asks for the firmware's folder at the first Calculate: the working folder of a Start-menu
; entry is the program's own) and "Cadrimo (browser)" that opens the page in the default
; browser. PATH is left alone: NSIS's string limit would cut a long one. scripts/windows gives
; the defines:
;   makensis -DVERSION=... -DWINDOW=... -DCALC=... -DPAGE=... -DREADME=... -DOUTFILE=... cadrimo.nsi
Unicode true
; The default x86 stub does nothing under a 64-bit-only wine and still exits 0.
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

Name "Cadrimo"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Cadrimo"
VIProductVersion "${VERSION}.0.0.0"
VIAddVersionKey "ProductName" "Cadrimo"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Cadrimo installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright 2026 the Cadrimo maintainers"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Cadrimo"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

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
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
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
