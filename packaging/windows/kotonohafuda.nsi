; The Windows installer of ことのは札: for the player alone, without an administrator. The
; program goes into the player's own programs folder (%LOCALAPPDATA%\Programs\kotonohafuda),
; where it keeps its best scores in %LOCALAPPDATA%\kotonohafuda and writes nothing beside
; itself; one Start-menu shortcut; the entry of Settings → Apps under HKCU. Nothing changes
; while a game runs from the folder being changed, and the scores are never touched.
;
; An install, an upgrade and a repair leave either the version that was there whole or the new
; one whole, with its shortcut, its Apps entry and its uninstaller: the new files are unpacked
; beside the old ones (.setup-new) and checked, size by size; then each file of the old
; version is moved aside (.setup-old) and the new one moved in, the uninstaller, the shortcut
; and the entry written; only then is what was moved aside deleted. Any step that fails puts
; back what was moved aside and takes out what was moved in, and the installer ends with
; status 2. The files of the version installed are known by the list it left beside itself
; (installed.txt, the installer's mark: the game takes the player's layout where it is there).
;
; Exit status: 0 installed; 1 cancelled on a page; 2 failed, the version that was there kept;
; 3 the game kept running from the folder (a silent run waits /WAIT= seconds, 300 unless
; given), nothing changed; 4 another installer or uninstaller of the game was running.
;
; Made by scripts/windows-installer.sh, which defines VERSION (1.0), VERSION4 (1.0.0.0),
; HOMEPAGE, ICON (the program's .ico), FILES (what unpacks each file into $Stage), LIST (each
; file with its size, through the macro EACH), UNFILES (what takes each file away) and
; OUTFILE; COMPRESSOR only for the tests' own.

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
; The running game's mark, "Local\kotonohafuda-running-" and the hash of the final name of
; its folder (platform/RunningMark.h), and the installers' own.
!define RUNNING_MUTEX_PREFIX "Local\kotonohafuda-running-"
!define SETUP_MUTEX "Local\kotonohafuda-setup"
!define MARK "installed.txt"
; How long a silent run waits for the game to end, in seconds, unless /WAIT= says.
!define WAIT_DEFAULT 300
; FOLDERID_UserProgramFiles, the player's own programs folder.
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
!include StrFunc.nsh
!include TextFunc.nsh
${StrStr}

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

Var Stage
Var Backup
; 1 once the first file of the installed version may have moved.
Var Swapping
; 1 once a step has failed: the steps after it do nothing, and what was done is undone.
Var Failed
; The seconds a silent run has waited for the game, and the most it waits.
Var Waited
Var WaitLimit

; Where the installer or uninstaller starts: one of them at a time (status 4 otherwise), and
; how long a silent run waits for the game.
!macro START UN
    System::Call 'kernel32::CreateMutexW(p 0, i 0, w "${SETUP_MUTEX}") p .r0 ?e'
    Pop $1
    ${If} $1 = 183 ; ERROR_ALREADY_EXISTS
        MessageBox MB_OK|MB_ICONEXCLAMATION "「${PRODUCT}」のセットアップかアンインストールがもう一つ動いています。それが終わってから、もう一度始めてください。" /SD IDOK
        SetErrorLevel 4
        Quit
    ${EndIf}
    StrCpy $Waited 0
    ${${UN}GetParameters} $0
    ClearErrors
    ${${UN}GetOptions} $0 "/WAIT=" $1
    ${If} ${Errors}
        StrCpy $WaitLimit ${WAIT_DEFAULT}
    ${Else}
        IntOp $WaitLimit $1 + 0
    ${EndIf}
!macroend

; The name of the running mark of the game in $INSTDIR into $0, made as the game makes it
; (platform/MutexName_win.cpp): the final name of the folder with its volume's GUID (or the
; system's device path), every letter upper-cased by the system, hashed with 64-bit FNV-1a
; over its UTF-16 units, in decimal. "" when the folder is not there or cannot be named: the
; game names its mark with the same calls, and there it holds none.
!macro RUNNING_MARK_NAME UN
Function ${UN}RunningMarkName
    Push $1
    Push $2
    Push $3
    Push $4
    Push $5
    Push $6
    StrCpy $0 ""
    ; No access asked for, everyone let in, a folder too (FILE_FLAG_BACKUP_SEMANTICS).
    System::Call 'kernel32::CreateFileW(w "$INSTDIR", i 0, i 7, p 0, i 3, i 0x02000000, p 0) p .r1'
    ${If} $1 P= -1
        Goto done
    ${EndIf}
    System::Alloc 65536
    Pop $3
    ; FILE_NAME_NORMALIZED with VOLUME_NAME_GUID (1), or else VOLUME_NAME_NT (2).
    System::Call 'kernel32::GetFinalPathNameByHandleW(p r1, p r3, i 32768, i 1) i .r4'
    ${If} $4 = 0
    ${OrIf} $4 >= 32768
        System::Call 'kernel32::GetFinalPathNameByHandleW(p r1, p r3, i 32768, i 2) i .r4'
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r1)'
    ${If} $4 > 0
    ${AndIf} $4 < 32768
        System::Call 'user32::CharUpperBuffW(p r3, i r4)'
        StrCpy $5 -3750763034362895579 ; 14695981039346656037, the offset basis
        StrCpy $2 0
        ${DoWhile} $2 < $4
            IntPtrOp $6 $3 + $2
            IntPtrOp $6 $6 + $2
            System::Call '*$6(&i2 .r1)'
            IntOp $1 $1 & 0xFFFF
            System::Int64Op $5 ^ $1
            Pop $5
            System::Int64Op $5 * 1099511628211
            Pop $5
            IntOp $2 $2 + 1
        ${Loop}
        ; The hash is unsigned: its tenth first (halved, then a fifth), then its last digit.
        System::Int64Op $5 >>> 1
        Pop $1
        System::Int64Op $1 / 5
        Pop $1
        System::Int64Op $1 * 10
        Pop $2
        System::Int64Op $5 - $2
        Pop $2
        ${If} $1 = 0
            StrCpy $0 "${RUNNING_MUTEX_PREFIX}$2"
        ${Else}
            StrCpy $0 "${RUNNING_MUTEX_PREFIX}$1$2"
        ${EndIf}
    ${EndIf}
    System::Free $3
    done:
    Pop $6
    Pop $5
    Pop $4
    Pop $3
    Pop $2
    Pop $1
FunctionEnd
!macroend
!insertmacro RUNNING_MARK_NAME ""
!insertmacro RUNNING_MARK_NAME "un."

; Returns once no game runs from $INSTDIR. A mark that cannot be opened for any reason but
; "not found" (a game running with an administrator's rights) counts as a game running. A
; silent run waits at most $WaitLimit seconds in all, and then ends with status 3; otherwise
; the player is asked to close the game, and Cancel ends with status 3. Either way nothing has
; changed.
!macro WAIT_FOR_GAME UN
Function ${UN}WaitForGame
    Call ${UN}RunningMarkName
    check:
    ${If} $0 == ""
        Return
    ${EndIf}
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w r0) p .r1 ?e'
    Pop $2
    ${If} $1 P<> 0
        System::Call 'kernel32::CloseHandle(p r1)'
    ${ElseIf} $2 = 2 ; ERROR_FILE_NOT_FOUND
        Return
    ${EndIf}
    ${If} ${Silent}
        ${If} $Waited >= $WaitLimit
            ${If} $Stage != ""
                RMDir /r "$Stage"
            ${EndIf}
            SetErrorLevel 3
            Quit
        ${EndIf}
        Sleep 1000
        IntOp $Waited $Waited + 1
        Goto check
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "「${PRODUCT}」が起動しています。ゲームを終了してから「再試行」を押してください。" IDRETRY check
    SetErrorLevel 3
    Abort "「${PRODUCT}」が起動していたので、何も変えずに終わりました。"
FunctionEnd
!macroend
!insertmacro WAIT_FOR_GAME ""
!insertmacro WAIT_FOR_GAME "un."

; Checks that the file (name, then size, on the stack) was unpacked whole into $Stage.
Function CheckStaged
    Exch $0
    Exch
    Exch $1
    Push $2
    Push $3
    ${If} $Failed = 0
        ClearErrors
        FileOpen $2 "$Stage\$0" r
        ${If} ${Errors}
            StrCpy $3 -1
        ${Else}
            FileSeek $2 0 END $3
            FileClose $2
        ${EndIf}
        ${If} $3 != $1
            DetailPrint "書き込めませんでした: $0"
            StrCpy $Failed 1
        ${EndIf}
    ${EndIf}
    Pop $3
    Pop $2
    Pop $1
    Pop $0
FunctionEnd

; Moves the file $INSTDIR\$0 of the installed version, if there, aside into $Backup.
Function MoveAside
    Push $1
    ${If} $Failed = 0
    ${AndIf} ${FileExists} "$INSTDIR\$0"
        ${GetParent} "$Backup\$0" $1
        CreateDirectory "$1"
        ClearErrors
        Rename "$INSTDIR\$0" "$Backup\$0"
        ; A move that copies (wine's, across devices) may copy and keep the file.
        ${If} ${FileExists} "$INSTDIR\$0"
            SetErrors
        ${EndIf}
        ${If} ${Errors}
            DetailPrint "動かせませんでした: $INSTDIR\$0"
            StrCpy $Failed 1
            ${If} ${FileExists} "$INSTDIR\$0"
                Delete "$Backup\$0"
            ${EndIf}
        ${EndIf}
    ${EndIf}
    Pop $1
FunctionEnd

; Moves the file (its name on the stack) of the installed version aside and the new one in.
Function PutInPlace
    Exch $0
    Push $1
    Call MoveAside
    ${If} $Failed = 0
        ${GetParent} "$INSTDIR\$0" $1
        CreateDirectory "$1"
        ClearErrors
        Rename "$Stage\$0" "$INSTDIR\$0"
        ${If} ${FileExists} "$Stage\$0"
            SetErrors
        ${EndIf}
        ${If} ${Errors}
            DetailPrint "置けませんでした: $INSTDIR\$0"
            StrCpy $Failed 1
            ${If} ${FileExists} "$Stage\$0"
                Delete "$INSTDIR\$0"
            ${EndIf}
        ${EndIf}
    ${EndIf}
    Pop $1
    Pop $0
FunctionEnd

; Takes out the new file (its name on the stack) if it was moved in: its staged copy is gone.
Function TakeOut
    Exch $0
    ${IfNot} ${FileExists} "$Stage\$0"
        Delete "$INSTDIR\$0"
        Call RemoveEmptyFolders
    ${EndIf}
    Pop $0
FunctionEnd

; Moves every file under $Backup<folder> (the folder, "" or "\sub", on the stack) back into
; $INSTDIR<folder>; $Failed stays 1 after any that cannot be, and $Backup is then kept.
Function PutBack
    Exch $0
    Push $1
    Push $2
    FindFirst $1 $2 "$Backup$0\*"
    ${DoWhile} $2 != ""
        ${If} $2 != "."
        ${AndIf} $2 != ".."
            ${If} ${FileExists} "$Backup$0\$2\*"
                CreateDirectory "$INSTDIR$0\$2"
                Push "$0\$2"
                Call PutBack
            ${Else}
                Delete "$INSTDIR$0\$2"
                ClearErrors
                Rename "$Backup$0\$2" "$INSTDIR$0\$2"
                ${If} ${Errors}
                    StrCpy $Failed 2
                ${EndIf}
            ${EndIf}
        ${EndIf}
        FindNext $1 $2
    ${Loop}
    FindClose $1
    Pop $2
    Pop $1
    Pop $0
FunctionEnd

; The value NAME of the Apps entry into the ini file of what the entry held, and back in
; place (a value it did not hold is deleted). Each is kept behind a "|": an ini file drops the
; quotes around a value.
!macro KEEP_VALUE KIND NAME
    ClearErrors
    ReadReg${KIND} $0 HKCU "${UNINST_KEY}" "${NAME}"
    ${IfNot} ${Errors}
        WriteINIStr "$PLUGINSDIR\entry.ini" "${KIND}" "${NAME}" "|$0"
    ${EndIf}
!macroend
!macro RESTORE_VALUE KIND NAME
    ClearErrors
    ReadINIStr $0 "$PLUGINSDIR\entry.ini" "${KIND}" "${NAME}"
    ${If} ${Errors}
        DeleteRegValue HKCU "${UNINST_KEY}" "${NAME}"
    ${Else}
        StrCpy $0 $0 "" 1
        WriteReg${KIND} HKCU "${UNINST_KEY}" "${NAME}" "$0"
    ${EndIf}
!macroend
!define ENTRY_VALUES "!insertmacro ENTRY_VALUES"
!macro ENTRY_VALUES DO
    !insertmacro ${DO} Str DisplayName
    !insertmacro ${DO} Str DisplayVersion
    !insertmacro ${DO} Str Publisher
    !insertmacro ${DO} Str DisplayIcon
    !insertmacro ${DO} Str URLInfoAbout
    !insertmacro ${DO} Str InstallLocation
    !insertmacro ${DO} Str UninstallString
    !insertmacro ${DO} Str QuietUninstallString
    !insertmacro ${DO} DWORD NoModify
    !insertmacro ${DO} DWORD NoRepair
    !insertmacro ${DO} DWORD EstimatedSize
!macroend

; Each line of the list of files that the installed version left beside itself, given to
; FUNC in $0; lines that could name a file outside the folder are passed over.
!macro EACH_OLD_FILE FUNC
    ClearErrors
    FileOpen $R0 "$PLUGINSDIR\old.txt" r
    ${IfNot} ${Errors}
        ${Do}
            ClearErrors
            FileRead $R0 $0
            ${If} ${Errors}
                ${Break}
            ${EndIf}
            ${TrimNewLines} $0 $0
            StrCpy $1 $0 1
            ${StrStr} $2 $0 ".."
            ${StrStr} $3 $0 ":"
            ${If} $0 != ""
            ${AndIf} $1 != ";"
            ${AndIf} $1 != "\"
            ${AndIf} $2 == ""
            ${AndIf} $3 == ""
                Call ${FUNC}
            ${EndIf}
        ${Loop}
        FileClose $R0
    ${EndIf}
!macroend

; The folders of a file (in $0) that are left empty.
Function RemoveEmptyFolders
    Push $1
    Push $2
    Push $3
    ${GetParent} "$INSTDIR\$0" $1
    ${DoWhile} $1 != $INSTDIR
        StrLen $2 $INSTDIR
        StrLen $3 $1
        ${If} $3 <= $2
            ${Break}
        ${EndIf}
        RMDir "$1"
        ${GetParent} "$1" $1
    ${Loop}
    Pop $3
    Pop $2
    Pop $1
FunctionEnd

; What each file of the list (EACH, with its name and size) is given to.
!macro TAKE_OUT REL SIZE
    Push "${REL}"
    Call TakeOut
!macroend
!macro CHECK_STAGED REL SIZE
    Push ${SIZE}
    Push "${REL}"
    Call CheckStaged
!macroend
!macro PUT_IN_PLACE REL SIZE
    Push "${REL}"
    Call PutInPlace
!macroend


; After a step failed, once the moves have begun: takes out what was moved in and puts back
; the version that was there, with its shortcut and its Apps entry. Always: the unpacked files
; go. Called when a step fails and again when the install has failed (.onInstFailed), which
; finds nothing more to do.
Function Restore
    ${If} $Stage == ""
        Return
    ${EndIf}
    ; Out of the folders that go: a working folder cannot be removed.
    SetOutPath "$TEMP"
    ${If} $Swapping = 1
        !define EACH TAKE_OUT
        !include "${LIST}"
        !undef EACH
        Push "${UNINSTALLER}"
        Call TakeOut
        StrCpy $Failed 1
        Push ""
        Call PutBack
        ${If} $Failed = 1
            RMDir /r "$Backup"
        ${EndIf}
        ${If} ${FileExists} "$PLUGINSDIR\shortcut.lnk"
            Delete "$SMPROGRAMS\${PRODUCT}.lnk"
            CopyFiles /SILENT "$PLUGINSDIR\shortcut.lnk" "$SMPROGRAMS\${PRODUCT}.lnk"
        ${Else}
            Delete "$SMPROGRAMS\${PRODUCT}.lnk"
        ${EndIf}
        ${ENTRY_VALUES} RESTORE_VALUE
        DeleteRegKey /ifempty HKCU "${UNINST_KEY}"
        StrCpy $Swapping 0
    ${EndIf}
    RMDir /r "$Stage"
    ; A first install leaves nothing.
    RMDir "$INSTDIR"
FunctionEnd

Function .onInit
    !insertmacro START ""
    ${If} $INSTDIR == ""
        Call PlayerPrograms
        StrCpy $INSTDIR "$0\kotonohafuda"
    ${EndIf}
FunctionEnd

Function un.onInit
    !insertmacro START "un."
FunctionEnd

; A step failed, or NSIS itself gave up (a file it could not write, Abort on its error box):
; the version that was there is put back.
Function .onInstFailed
    Call Restore
FunctionEnd

Function MoveOldAside
    Call MoveAside
FunctionEnd

Section
    StrCpy $Failed 0
    StrCpy $Stage "$INSTDIR\.setup-new"
    StrCpy $Backup "$INSTDIR\.setup-old"
    StrCpy $Swapping 0
    InitPluginsDir
    Call WaitForGame
    ; An installer that stopped half-way left a backup: what it held goes back first.
    ${If} ${FileExists} "$Backup\*"
        StrCpy $Failed 1
        Push ""
        Call PutBack
        ${If} $Failed = 2
            Abort "前のインストールの残り ($Backup) を戻せませんでした。"
        ${EndIf}
        RMDir /r "$Backup"
    ${EndIf}
    StrCpy $Failed 0
    RMDir /r "$Stage"

    ; The new version, unpacked beside the old one and checked file by file.
    !include "${FILES}"
    WriteUninstaller "$Stage\${UNINSTALLER}"
    !define EACH CHECK_STAGED
    !include "${LIST}"
    !undef EACH
    ${IfNot} ${FileExists} "$Stage\${UNINSTALLER}"
        StrCpy $Failed 1
    ${EndIf}
    ${If} $Failed = 1
        Abort "新しい版のファイルを書き込めなかったので、もとの版のままにしました。"
    ${EndIf}
    ${GetSize} "$Stage" "/S=0K" $R1 $1 $2

    ; The game may have been started meanwhile.
    Call WaitForGame
    ; What the installed version held, before its list moves aside with it.
    ${If} ${FileExists} "$INSTDIR\${MARK}"
        CopyFiles /SILENT "$INSTDIR\${MARK}" "$PLUGINSDIR\old.txt"
    ${EndIf}
    ${If} ${FileExists} "$SMPROGRAMS\${PRODUCT}.lnk"
        CopyFiles /SILENT "$SMPROGRAMS\${PRODUCT}.lnk" "$PLUGINSDIR\shortcut.lnk"
    ${EndIf}
    ${ENTRY_VALUES} KEEP_VALUE

    StrCpy $Swapping 1
    ; The installed version's files aside, the program first (its list says so), so that
    ; nothing starts a half-replaced version; then the new ones in, the program first, the
    ; mark and the uninstaller last.
    !insertmacro EACH_OLD_FILE MoveOldAside
    !define EACH PUT_IN_PLACE
    !include "${LIST}"
    !undef EACH
    Push "${UNINSTALLER}"
    Call PutInPlace

    ${If} $Failed = 0
        SetOutPath "$INSTDIR"
        ClearErrors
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
        WriteRegDWORD HKCU "${UNINST_KEY}" "EstimatedSize" $R1
        ${If} ${Errors}
        ${OrIfNot} ${FileExists} "$SMPROGRAMS\${PRODUCT}.lnk"
            DetailPrint "ショートカットかアプリの一覧の項目を書き込めませんでした。"
            StrCpy $Failed 1
        ${EndIf}
    ${EndIf}
    ${If} $Failed = 1
        ; At once, not when the player closes the page.
        Call Restore
        Abort "インストールできなかったので、もとの版に戻しました。"
    ${EndIf}

    ; The new version is whole: what was moved aside goes.
    SetOutPath "$TEMP"
    RMDir /r "$Backup"
    RMDir /r "$Stage"
    !insertmacro EACH_OLD_FILE RemoveEmptyFolders
    SetOutPath "$INSTDIR"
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
