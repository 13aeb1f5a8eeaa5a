; The per-user installer of Tavrino. makensis is given, with -D:
;   VERSION       the project version, e.g. 1.0.0
;   EXE           the Tavrino.exe to install
;   ICON          the program icon (.ico)
;   COPY_CONTROL  the installer's helper for a running copy (copy_control.exe)
;   OUTFILE       where the installer is written
;   SIGN_COMMAND  optional: a command that signs the file named after it in
;                 place; the uninstaller is signed before it goes in, the
;                 installer once written
;
; Silent use:  setup.exe /S [/ALLUSERS [/USERSCANSAVE]] [/PRM=<settings file>]
;                         [/AUTOSTART | /NOAUTOSTART] [/D=<folder>]
; Exit codes:  0 installed; 1 cancelled; 2 the /PRM= file cannot be read;
;              3 a running Tavrino could not be ended, or one with higher
;              rights that no task starts was left running; 4 a file could
;              not be written; 6 a running Tavrino with higher rights whose task starts an
;              exe that a standard user could replace was left running;
;              7 the helper copy_control.exe could not run, and a running
;              Tavrino with higher rights was left running; 8 /ALLUSERS
;              without administrator rights, nothing installed.
; Run as LocalSystem (a deployment tool's device context) it installs for
; all users, as /ALLUSERS does.
Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
; Per user by default, so that the settings file beside the exe stays
; writable for its user and no administrator is needed; /ALLUSERS needs one.
RequestExecutionLevel user

!include "MUI2.nsh"
!include "nsDialogs.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WinMessages.nsh"
!include "nsis/paths.nsh"
!include "nsis/shortcut_target.nsh"
!include "nsis/running_copy.nsh"
!include "nsis/uninstall_finish.nsh"
!include "nsis/account.nsh"

!ifdef SIGN_COMMAND
  ; AppLocker and WDAC publisher rules would block an unsigned uninstaller.
  !uninstfinalize '${SIGN_COMMAND} "%1"' = 0
  !finalize '${SIGN_COMMAND} "%1"' = 0
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavrino"
!define ERROR_CANNOT_WRITE 4
!define ERROR_UNSAFE_TASK 6
!define ERROR_NO_HELPER 7
!define ERROR_NOT_ADMIN 8
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Name "Tavrino ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Tavrino"
; An upgrade goes where the last install went, unless /D= says otherwise.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Tavrino ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"

Var Autostart         ; 1: a shortcut in the user's Startup folder
Var RunNow            ; 1: start Tavrino when the files are in place
Var SettingsSource    ; the /PRM= file, or empty
Var EarlierFolder     ; where the uninstall entry says the install before went
Var EarlierElsewhere  ; 1: that is another folder than this install's
Var SettingsCarried   ; 1: its Tavrino.prm was taken over from there
Var WasRunning        ; how the copy in $INSTDIR was ended for the upgrade (COPY_*)
Var EarlierWasRunning ; and the one in $EarlierFolder
Var AllUsers          ; 1: for all users, into Program Files, the entry under HKLM
Var UsersCanSave      ; 1: users may write the settings file of a per-machine install
Var UserFolder        ; this user's own per-user install, when a per-machine one is made
Var UserWasRunning    ; how its copy was ended
Var AutostartBox
Var AllUsersBox
Var RunNowBox

Page custom InstallForPage InstallForPageLeave
!insertmacro MUI_PAGE_DIRECTORY
Page custom OptionsPage OptionsPageLeave
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Russian"

VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "Tavrino"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "Установка Tavrino ${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "CompanyName" "Tavrino"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "LegalCopyright" "Tavrino"

Function .onInit
  StrCpy $RunNow 1
  ${GetParameters} $R0
  StrCpy $AllUsers 0
  ClearErrors
  ${GetOptions} $R0 "/ALLUSERS" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
  ${EndIf}
  StrCpy $UsersCanSave 0
  ClearErrors
  ${GetOptions} $R0 "/USERSCANSAVE" $R1
  ${IfNot} ${Errors}
    StrCpy $UsersCanSave 1
  ${EndIf}
  ; A deployment tool's device context: the system's own profile has no
  ; cashier, so it is for all users, and nothing is started in its session.
  Call TokenUserSid
  ${If} $0 == "${SYSTEM_ACCOUNT_SID}"
    StrCpy $AllUsers 1
    StrCpy $RunNow 0
  ${EndIf}
  ${If} $AllUsers == 1
    Call UseAllUsers
  ${EndIf}
  Call WaitForFinisher
  Call ExtractCopyControl

  StrCpy $SettingsSource ""
  StrCpy $SettingsCarried 0
  StrCpy $WasRunning ${COPY_NONE}
  StrCpy $EarlierWasRunning ${COPY_NONE}
  ReadRegStr $EarlierFolder SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ; A first install starts Tavrino at log-on; an upgrade keeps the earlier
  ; choice, which the earlier install's own Startup shortcut (or Run entry) shows.
  StrCpy $Autostart 1
  ${If} $EarlierFolder != ""
    Call EarlierStartsAtLogOn
    Pop $Autostart
  ${EndIf}

  ClearErrors
  ${GetOptions} $R0 "/AUTOSTART" $R1
  ${IfNot} ${Errors}
    StrCpy $Autostart 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/NOAUTOSTART" $R1
  ${IfNot} ${Errors}
    StrCpy $Autostart 0
  ${EndIf}

  ClearErrors
  ${GetOptions} $R0 "/PRM=" $R1
  ${IfNot} ${Errors}
    ; Checked before anything is written: an unreadable file installs nothing.
    GetFullPathName $SettingsSource $R1
    ClearErrors
    ${If} $SettingsSource != ""
      FileOpen $R2 $SettingsSource r
    ${EndIf}
    ${If} ${Errors}
    ${OrIf} $SettingsSource == ""
      MessageBox MB_OK|MB_ICONSTOP "Не удалось прочитать файл настроек:$\r$\n$R1$\r$\n$\r$\nTavrino не установлен." /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
    FileClose $R2
  ${EndIf}
FunctionEnd

; For all users: an administrator's run only. The folder is Program Files
; unless /D= named another, or the per-machine install before went elsewhere.
Function UseAllUsers
  System::Call 'shell32::IsUserAnAdmin() i .r0'
  ${If} $0 = 0
    MessageBox MB_OK|MB_ICONSTOP "Для установки Tavrino для всех пользователей (/ALLUSERS) нужны права администратора.$\r$\n$\r$\nTavrino не установлен." /SD IDOK
    SetErrorLevel ${ERROR_NOT_ADMIN}
    Quit
  ${EndIf}
  ReadRegStr $UserFolder HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ; The per-user default, read before the shell folders become the common ones.
  StrCpy $1 "$LOCALAPPDATA\Programs\Tavrino"
  SetShellVarContext all
  ${If} $INSTDIR == $1
  ${OrIf} $INSTDIR == $UserFolder
    ReadRegStr $INSTDIR HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $INSTDIR == ""
      StrCpy $INSTDIR "$PROGRAMFILES64\Tavrino"
    ${EndIf}
  ${EndIf}
  StrCpy $AllUsers 1
FunctionEnd

; "1" on the stack when the install before starts at log-on: the Run entry
; of a per-machine install, the user's Startup shortcut of a per-user one.
Function EarlierStartsAtLogOn
  ${If} $AllUsers == 1
    ReadRegStr $0 HKLM "${RUN_KEY}" "Tavrino"
    ${If} $0 == '"$EarlierFolder\Tavrino.exe" /logon'
      Push 1
    ${Else}
      Push 0
    ${EndIf}
  ${Else}
    Push "$SMSTARTUP\Tavrino.lnk"
    Call ShortcutTarget
    Push "$EarlierFolder\Tavrino.exe"
    Call SamePath
  ${EndIf}
FunctionEnd

; The wizard's choice, shown to an administrator on the first page.
Function InstallForPage
  System::Call 'shell32::IsUserAnAdmin() i .r0'
  ${If} $0 = 0
    Abort
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "Установка Tavrino" "Выберите, для кого установить Tavrino."
  nsDialogs::Create 1018
  Pop $0
  ${If} $0 == error
    Abort
  ${EndIf}
  ${NSD_CreateCheckbox} 0 0 100% 24u "Установить для всех пользователей этого компьютера (в Program Files)"
  Pop $AllUsersBox
  ${If} $AllUsers == 1
    ${NSD_Check} $AllUsersBox
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function InstallForPageLeave
  ${NSD_GetState} $AllUsersBox $0
  ${If} $0 == ${BST_CHECKED}
  ${AndIf} $AllUsers != 1
    Call UseAllUsers
    ReadRegStr $EarlierFolder SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    StrCpy $Autostart 1
    ${If} $EarlierFolder != ""
      Call EarlierStartsAtLogOn
      Pop $Autostart
    ${EndIf}
  ${EndIf}
FunctionEnd

Function OptionsPage
  !insertmacro MUI_HEADER_TEXT "Запуск Tavrino" "Выберите, когда запускать Tavrino."
  nsDialogs::Create 1018
  Pop $0
  ${If} $0 == error
    Abort
  ${EndIf}
  ${NSD_CreateCheckbox} 0 0 100% 12u "Запускать Tavrino при входе в систему"
  Pop $AutostartBox
  ${If} $Autostart == 1
    ${NSD_Check} $AutostartBox
  ${EndIf}
  ${NSD_CreateCheckbox} 0 18u 100% 12u "Запустить Tavrino сейчас"
  Pop $RunNowBox
  ${If} $RunNow == 1
    ${NSD_Check} $RunNowBox
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function OptionsPageLeave
  ${NSD_GetState} $AutostartBox $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $Autostart 1
  ${Else}
    StrCpy $Autostart 0
  ${EndIf}
  ${NSD_GetState} $RunNowBox $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $RunNow 1
  ${Else}
    StrCpy $RunNow 0
  ${EndIf}
FunctionEnd

; Every copy this installer ended is started again, as long as its exe is
; there: a failed upgrade never leaves the till without its scanner.
Function StartEndedCopies
  ${If} $WasRunning != ${COPY_NONE}
    Push $INSTDIR
    Push $WasRunning
    Call StartCopyAgain
  ${EndIf}
  ${If} $EarlierWasRunning != ${COPY_NONE}
    Push $EarlierFolder
    Push $EarlierWasRunning
    Call StartCopyAgain
  ${EndIf}
FunctionEnd

; A failed install starts again this user's per-user copy that it ended.
Function StartUserCopyAgain
  ${If} $UserWasRunning != ${COPY_NONE}
    Push $UserFolder
    Push $UserWasRunning
    Call StartCopyAgain
  ${EndIf}
FunctionEnd

; Stack: the exit code. Ends the installer there.
Function GiveUp
  Exch $0
  SetErrorLevel $0
  Call StartEndedCopies
  Call StartUserCopyAgain
  Quit
FunctionEnd

; Stack: the file that could not be written.
Function FailToWrite
  Exch $0
  MessageBox MB_OK|MB_ICONSTOP "Не удалось записать файл:$\r$\n$0" /SD IDOK
  Push ${ERROR_CANNOT_WRITE}
  Call GiveUp
FunctionEnd

; Abort on NSIS's own file-error box ends here.
Function .onInstFailed
  SetErrorLevel ${ERROR_CANNOT_WRITE}
  Call StartEndedCopies
  Call StartUserCopyAgain
FunctionEnd

; Stack: a folder, then "moving" or "" (see EndCopyForUpgrade). Ends the
; copy running from there; the installer gives up (exit code 3) when it
; could not be ended or was left running. Sets $0 to how it was ended.
Function EndCopyIn
  Exch $2
  Exch
  Exch $1
  Push $1
  Push $2
  Call EndCopyForUpgrade
  Pop $0
  ${If} $0 == running
    !insertmacro COPY_DID_NOT_END "$1"
    Push 3
    Call GiveUp
  ${ElseIf} $0 == left
    !insertmacro COPY_LEFT_RUNNING "$1"
    Push 3
    Call GiveUp
  ${ElseIf} $0 == unsafe
    !insertmacro COPY_UNSAFE_TASK "$1"
    Push ${ERROR_UNSAFE_TASK}
    Call GiveUp
  ${ElseIf} $0 == nohelper
    !insertmacro COPY_HELPER_BLOCKED "$1"
    Push ${ERROR_NO_HELPER}
    Call GiveUp
  ${EndIf}
  Pop $1
  Pop $2
FunctionEnd

; The settings the new copy starts with: the /PRM= file; else the ones in
; its folder; else those of the earlier install, when that was elsewhere.
Function InstallSettings
  ${If} $SettingsSource != ""
    StrCpy $0 $SettingsSource
  ${ElseIf} ${FileExists} "$INSTDIR\Tavrino.prm"
    Return
  ${ElseIf} $EarlierElsewhere == 1
  ${AndIf} ${FileExists} "$EarlierFolder\Tavrino.prm"
    StrCpy $0 "$EarlierFolder\Tavrino.prm"
    StrCpy $SettingsCarried 1
  ${Else}
    Return
  ${EndIf}
  ; An earlier installer copied a read-only master's attribute along.
  SetFileAttributes "$INSTDIR\Tavrino.prm" NORMAL
  System::Call 'kernel32::CopyFileW(w r0, w "$INSTDIR\Tavrino.prm", i 0) i .r1'
  ${If} $1 = 0
    Push "$INSTDIR\Tavrino.prm"
    Call FailToWrite
  ${EndIf}
  ; CopyFile keeps the source's attributes; "Сохранить" needs a writable file.
  SetFileAttributes "$INSTDIR\Tavrino.prm" NORMAL
FunctionEnd

; The install before, in another folder, once this one is complete: its exe
; and uninstaller go, and its folder only when nothing else is left in it
; (it may be the shop's own folder).
Function RemoveEarlierInstall
  DetailPrint "Удаление прежней установки: $EarlierFolder"
  Delete "$EarlierFolder\Tavrino.exe"
  Delete "$EarlierFolder\uninstall.exe"
  Delete "$EarlierFolder\copy_control.exe"
  ${If} $SettingsCarried == 1
    Delete "$EarlierFolder\Tavrino.prm"
  ${EndIf}
  RMDir "$EarlierFolder"
FunctionEnd

; Stack: a file; $R9 grows by its size in bytes.
Function AddFileSize
  Exch $0
  Push $1
  ClearErrors
  FileOpen $1 $0 r
  ${IfNot} ${Errors}
    FileSeek $1 0 END $0
    FileClose $1
    IntOp $R9 $R9 + $0
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

; /USERSCANSAVE: the Users group may change the settings file of a
; per-machine install (and only that file), so that "Сохранить" works for a
; cashier; without it the settings stay as deployed.
Function LetUsersSave
  ${IfNot} ${FileExists} "$INSTDIR\Tavrino.prm"
    FileOpen $0 "$INSTDIR\Tavrino.prm" w
    FileClose $0
  ${EndIf}
  ; Modify (0x1301BF) for BUILTIN\Users, added to what the file inherits.
  System::Call 'advapi32::ConvertStringSecurityDescriptorToSecurityDescriptorW(w "D:(A;;0x1301BF;;;BU)", i 1, *p .r1, p 0) i .r0'
  ${If} $0 <> 0
    System::Call 'advapi32::GetSecurityDescriptorDacl(p r1, *i .r2, *p .r3, *i .r4) i .r0'
    ; SE_FILE_OBJECT 1; DACL_SECURITY_INFORMATION 4 | UNPROTECTED_DACL_SECURITY_INFORMATION 0x20000000
    System::Call 'advapi32::SetNamedSecurityInfoW(w "$INSTDIR\Tavrino.prm", i 1, i 0x20000004, p 0, p 0, p r3, p 0) i .r0'
    System::Call 'kernel32::LocalFree(p r1)'
  ${EndIf}
  ${If} $0 <> 0
    DetailPrint "Не удалось дать пользователям право записи: $INSTDIR\Tavrino.prm"
  ${EndIf}
FunctionEnd

Section "Tavrino"
  SetOutPath "$INSTDIR"
  StrCpy $EarlierElsewhere 0
  ${If} $EarlierFolder != ""
    Push $EarlierFolder
    Push $INSTDIR
    Call SamePath
    Pop $0
    ${If} $0 == 0
      StrCpy $EarlierElsewhere 1
    ${EndIf}
  ${EndIf}

  Call UseInstalledCopyControl
  Push $INSTDIR
  Push ""
  Call EndCopyIn
  StrCpy $WasRunning $0
  ; This user's per-user copy holds the port, and would start at log-on beside
  ; this one: it is ended here, and left to give way at log-on (see README).
  StrCpy $UserWasRunning ${COPY_NONE}
  ${If} $AllUsers == 1
  ${AndIf} $UserFolder != ""
    Push $UserFolder
    Push $INSTDIR
    Call SamePath
    Pop $0
    ${If} $0 == 0
      Push $UserFolder
      Push moving
      Call EndCopyIn
      StrCpy $UserWasRunning $0
    ${EndIf}
  ${EndIf}
  ; The install before holds the port while it runs.
  ${If} $EarlierElsewhere == 1
    Push $EarlierFolder
    Push moving
    Call EndCopyIn
    StrCpy $EarlierWasRunning $0
  ${EndIf}

  ClearErrors
  File "/oname=Tavrino.exe" "${EXE}"
  ${If} ${Errors}
    Push "$INSTDIR\Tavrino.exe"
    Call FailToWrite
  ${EndIf}
  Call InstallSettings
  ClearErrors
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ${If} ${Errors}
    Push "$INSTDIR\uninstall.exe"
    Call FailToWrite
  ${EndIf}

  CreateShortCut "$SMPROGRAMS\Tavrino.lnk" "$INSTDIR\Tavrino.exe"
  ; "/logon": a copy that runs already (started by a task) is left hidden.
  ${If} $AllUsers == 1
    ; The Run entry rather than the common Startup folder: a standard user
    ; cannot remove it, and the MSI writes the same one.
    ${If} $Autostart == 1
      WriteRegStr HKLM "${RUN_KEY}" "Tavrino" '"$INSTDIR\Tavrino.exe" /logon'
    ${Else}
      DeleteRegValue HKLM "${RUN_KEY}" "Tavrino"
    ${EndIf}
    ; This user's own per-user copy no longer starts at log-on.
    ${If} $UserFolder != ""
      SetShellVarContext current
      Push "$SMSTARTUP\Tavrino.lnk"
      Call ShortcutTarget
      Push "$UserFolder\Tavrino.exe"
      Call SamePath
      Pop $0
      ${If} $0 == 1
        Delete "$SMSTARTUP\Tavrino.lnk"
      ${EndIf}
      SetShellVarContext all
    ${EndIf}
  ${ElseIf} $Autostart == 1
    CreateShortCut "$SMSTARTUP\Tavrino.lnk" "$INSTDIR\Tavrino.exe" "/logon"
  ${Else}
    Delete "$SMSTARTUP\Tavrino.lnk"
  ${EndIf}
  ${If} $AllUsers == 1
  ${AndIf} $UsersCanSave == 1
    Call LetUsersSave
  ${EndIf}

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Tavrino"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Tavrino.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Tavrino"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  ; In place, so that it returns only when done (see uninstall_finish.nsh).
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ; The installed files only: with /D= the folder may hold the shop's data.
  StrCpy $R9 0
  Push "$INSTDIR\Tavrino.exe"
  Call AddFileSize
  Push "$INSTDIR\uninstall.exe"
  Call AddFileSize
  Push "$INSTDIR\copy_control.exe"
  Call AddFileSize
  Push "$INSTDIR\Tavrino.prm"
  Call AddFileSize
  IntOp $R9 $R9 + 1023
  IntOp $R9 $R9 / 1024
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $R9

  ${If} $EarlierElsewhere == 1
    Call RemoveEarlierInstall
  ${EndIf}

  ; A copy that ran with higher rights comes back through its task alone:
  ; a second one started here would only show its window.
  ${If} $WasRunning == ${COPY_ENDED_TASK}
    Push $INSTDIR
    Push $WasRunning
    Call StartCopyAgain
  ${ElseIf} $RunNow == 1
  ${OrIf} $WasRunning != ${COPY_NONE}
  ${OrIf} $EarlierWasRunning != ${COPY_NONE}
    SetOutPath "$INSTDIR"
    Exec '"$INSTDIR\Tavrino.exe"'
  ${EndIf}
SectionEnd

Function un.onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/FINISH=" $R1
  ${IfNot} ${Errors}
    Call un.Finish
    Quit
  ${EndIf}
  Call un.WaitForFinisher
  ; A per-machine install's entry names this folder under HKLM.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
    Push $0
    Push $INSTDIR
    Call un.SamePath
    Pop $0
    ${If} $0 == 1
      SetShellVarContext all
    ${EndIf}
  ${EndIf}
FunctionEnd

; Takes this folder's copy and leaves Tavrino.prm, which keeps the folder: a
; later install finds the till's settings again. The shortcuts and the
; uninstall entry go only when they are this folder's: a second copy on the
; till keeps its own.
Section "Uninstall"
  ; Its request to end is taken back should the copy not end: see copy_control.
  ClearErrors
  ExecWait '"$INSTDIR\copy_control.exe" close "$INSTDIR\Tavrino.exe"' $R8
  ${If} ${Errors}
    Push $INSTDIR
    Call un.EndRunningCopy
    Pop $R8
  ${ElseIf} $R8 == 0
    StrCpy $R8 none
  ${ElseIf} $R8 == 1
    StrCpy $R8 ended
  ${Else}
    StrCpy $R8 running
  ${EndIf}
  ${If} $R8 == running
    !insertmacro COPY_DID_NOT_END "$INSTDIR"
    SetErrorLevel 3
    Quit
  ${EndIf}

  Push "$SMPROGRAMS\Tavrino.lnk"
  Call un.ShortcutTarget
  Push "$INSTDIR\Tavrino.exe"
  Call un.SamePath
  Pop $R5
  Push "$SMSTARTUP\Tavrino.lnk"
  Call un.ShortcutTarget
  Push "$INSTDIR\Tavrino.exe"
  Call un.SamePath
  Pop $R6
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  Push $0
  Push $INSTDIR
  Call un.SamePath
  Pop $R7

  ClearErrors
  Delete "$INSTDIR\Tavrino.exe"
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "Не удалось удалить файл:$\r$\n$INSTDIR\Tavrino.exe" /SD IDOK
    ${If} $R8 == ended
      Exec '"$INSTDIR\Tavrino.exe"'
    ${EndIf}
    SetErrorLevel ${ERROR_CANNOT_WRITE}
    Quit
  ${EndIf}
  ${If} $R5 == 1
    Delete "$SMPROGRAMS\Tavrino.lnk"
  ${EndIf}
  ${If} $R6 == 1
    Delete "$SMSTARTUP\Tavrino.lnk"
  ${EndIf}
  Delete "$INSTDIR\copy_control.exe"

  ClearErrors
  Delete "$INSTDIR\uninstall.exe"
  ${If} ${Errors}
    ; Running from the folder itself.
    Call un.StartFinisher
  ${Else}
    RMDir "$INSTDIR"
  ${EndIf}
  ; Last, so that its absence means the rest is done.
  ReadRegStr $0 HKLM "${RUN_KEY}" "Tavrino"
  ${If} $0 == '"$INSTDIR\Tavrino.exe" /logon'
    DeleteRegValue HKLM "${RUN_KEY}" "Tavrino"
  ${EndIf}
  ${If} $R7 == 1
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ${EndIf}
SectionEnd
