; The Windows installer of ことのは札: for the player alone, without an administrator. The
; program goes into the player's own programs folder (%LOCALAPPDATA%\Programs\kotonohafuda),
; where it keeps its best scores in %LOCALAPPDATA%\kotonohafuda and writes nothing beside
; itself; one Start-menu shortcut; the entry of Settings → Apps under HKCU. A newer version
; replaces the files of the one installed through that one's own uninstaller; the scores stay
; through an upgrade and a removal. Nothing changes while the game runs.
;
; Made by scripts/windows-installer.sh, which defines VERSION (1.0), VERSION4 (1.0.0.0),
; HOMEPAGE, ICON (the program's .ico), FILES and UNFILES (what puts each file of the zip's
; folder in place, and what takes it away) and OUTFILE; COMPRESSOR only for the tests' own.

Unicode true
; The 64-bit stub: the program is 64-bit, and the installer then runs under wine64 alone.
Target amd64-unicode
ManifestSupportedOS all
ManifestDPIAware true
RequestExecutionLevel user
!ifndef COMPRESSOR
    !define COMPRESSOR "/SOLID lzma"
!endif
SetCompressor ${COMPRESSOR}

!define PRODUCT "ことのは札"
!define PUBLISHER "ことのは札制作チーム"
!define EXE "kotonohafuda.exe"
!define UNINSTALLER "uninstall.exe"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\kotonohafuda"
; Held by the running game (platform/RunningMark_win.cpp).
!define RUNNING_MUTEX "Local\kotonohafuda-running"
; FOLDERID_UserProgramFiles, which the program asks for too.
!define FOLDERID_USER_PROGRAM_FILES "{5CD7AEE2-2219-4A67-B85D-6C9CE15660CB}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; An earlier install's folder; otherwise .onInit chooses (or /D= on the command line).
InstallDirRegKey HKCU "${UNINST_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "$(^NameDA) ${VERSION} を、このコンピューターのあなたのユーザーにインストールします。管理者の権限はいりません。$\r$\n$\r$\nスタート メニューに「${PRODUCT}」ができます。ハイスコアはあなたのユーザーのフォルダー (%LOCALAPPDATA%\kotonohafuda) に記録され、新しい版にしても、アンインストールしても残ります。$\r$\n$\r$\n$_CLICK"
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileDescription" "${PRODUCT} セットアップ"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "LegalCopyright" "${PUBLISHER}"

; The player's own programs folder into $0: the system's, or its default where the system
; cannot say (wine 8 does not know it), as the program decides.
!macro PLAYER_PROGRAMS UN
Function ${UN}PlayerPrograms
    StrCpy $0 ""
    System::Call 'shell32::SHGetKnownFolderPath(g "${FOLDERID_USER_PROGRAM_FILES}", i 0, p 0, *p .r1) i .r2'
    ${If} $2 = 0
        System::Call 'kernel32::lstrcpynW(w .r0, p r1, i ${NSIS_MAX_STRLEN})'
    ${EndIf}
    System::Call 'ole32::CoTaskMemFree(p r1)'
    ${If} $0 == ""
        StrCpy $0 "$LOCALAPPDATA\Programs"
    ${EndIf}
FunctionEnd
!macroend
!insertmacro PLAYER_PROGRAMS ""
!insertmacro PLAYER_PROGRAMS "un."

; Returns once the game is not running: a silent run waits for it to end; otherwise the player
; is asked to close it, and Cancel gives up with nothing changed.
!macro WAIT_FOR_GAME UN
Function ${UN}WaitForGame
    check:
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r0'
    ${If} $0 P= 0
        Return
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r0)'
    ${If} ${Silent}
        Sleep 1000
        Goto check
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "「${PRODUCT}」が起動しています。ゲームを終了してから「再試行」を押してください。" IDRETRY check
    Abort "「${PRODUCT}」が起動していたので、何も変えずに終わりました。"
FunctionEnd
!macroend
!insertmacro WAIT_FOR_GAME ""
!insertmacro WAIT_FOR_GAME "un."

Function .onInit
    ${If} $INSTDIR == ""
        Call PlayerPrograms
        StrCpy $INSTDIR "$0\kotonohafuda"
    ${EndIf}
FunctionEnd

Section
    Call WaitForGame
    ; The version installed here takes its own files, shortcut and Apps entry away first, so
    ; that nothing of it stays beside the new one. Run in place (_?=) it is waited for.
    ${If} ${FileExists} "$INSTDIR\${UNINSTALLER}"
        ExecWait '"$INSTDIR\${UNINSTALLER}" /S _?=$INSTDIR'
    ${EndIf}

    !include "${FILES}"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    ; Started in its own folder, with its own icon.
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0

    WriteRegStr HKCU "${UNINST_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
    WriteRegStr HKCU "${UNINST_KEY}" "URLInfoAbout" "${HOMEPAGE}"
    WriteRegStr HKCU "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINST_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKCU "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKCU "${UNINST_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINST_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINST_KEY}" "EstimatedSize" $0
SectionEnd

Section Uninstall
    Call un.WaitForGame
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    DeleteRegKey HKCU "${UNINST_KEY}"
    !include "${UNFILES}"
    Delete "$INSTDIR\${UNINSTALLER}"
    RMDir "$INSTDIR"
    ; And the player's programs folder, when nothing else is left in it.
    Call un.PlayerPrograms
    ${GetParent} "$INSTDIR" $1
    ${If} $1 == $0
        RMDir "$0"
    ${EndIf}
SectionEnd
