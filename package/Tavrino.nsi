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
; Silent use:  setup.exe /S [/PRM=<settings file>] [/AUTOSTART | /NOAUTOSTART] [/D=<folder>]
; Exit codes:  0 installed; 1 cancelled; 2 the /PRM= file cannot be read;
;              3 a running Tavrino could not be ended, or one with higher
;              rights that no task starts was left running; 4 a file could
;              not be written; 5 run as LocalSystem, nothing installed.
Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
; Per user, so that the settings file beside the exe stays writable for its
; user; no administrator is needed.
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
Var AutostartBox
Var RunNowBox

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
  Call TokenUserSid
  ${If} $0 == "${SYSTEM_ACCOUNT_SID}"
    MessageBox MB_OK|MB_ICONSTOP "Установка запущена от имени системы (LocalSystem). Tavrino ставится для пользователя: в профиле системы его не увидит ни один кассир.$\r$\n$\r$\nЗапустите установку в сеансе кассира, например сценарием входа в систему или назначением для пользователя.$\r$\n$\r$\nTavrino не установлен." /SD IDOK
    SetErrorLevel 5
    Quit
  ${EndIf}
  Call WaitForFinisher
  Call ExtractCopyControl

  StrCpy $RunNow 1
  StrCpy $SettingsSource ""
  StrCpy $SettingsCarried 0
  StrCpy $WasRunning ${COPY_NONE}
  StrCpy $EarlierWasRunning ${COPY_NONE}
  ReadRegStr $EarlierFolder HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ; A first install starts Tavrino at log-on; an upgrade keeps the earlier
  ; choice, which the earlier install's own Startup shortcut shows.
  StrCpy $Autostart 1
  ${If} $EarlierFolder != ""
    Push "$SMSTARTUP\Tavrino.lnk"
    Call ShortcutTarget
    Push "$EarlierFolder\Tavrino.exe"
    Call SamePath
    Pop $Autostart
  ${EndIf}

  ${GetParameters} $R0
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

; Stack: the exit code. Ends the installer there.
Function GiveUp
  Exch $0
  SetErrorLevel $0
  Call StartEndedCopies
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

  Push $INSTDIR
  Push ""
  Call EndCopyIn
  StrCpy $WasRunning $0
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
  ${If} $Autostart == 1
    CreateShortCut "$SMSTARTUP\Tavrino.lnk" "$INSTDIR\Tavrino.exe"
  ${Else}
    Delete "$SMSTARTUP\Tavrino.lnk"
  ${EndIf}

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Tavrino"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Tavrino.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Tavrino"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  ; In place, so that it returns only when done (see uninstall_finish.nsh).
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; The installed files only: with /D= the folder may hold the shop's data.
  StrCpy $R9 0
  Push "$INSTDIR\Tavrino.exe"
  Call AddFileSize
  Push "$INSTDIR\uninstall.exe"
  Call AddFileSize
  Push "$INSTDIR\Tavrino.prm"
  Call AddFileSize
  IntOp $R9 $R9 + 1023
  IntOp $R9 $R9 / 1024
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $R9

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
FunctionEnd

; Takes this folder's copy and leaves Tavrino.prm, which keeps the folder: a
; later install finds the till's settings again. The shortcuts and the
; uninstall entry go only when they are this folder's: a second copy on the
; till keeps its own.
Section "Uninstall"
  Push $INSTDIR
  Call un.EndRunningCopy
  Pop $R8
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
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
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

  ClearErrors
  Delete "$INSTDIR\uninstall.exe"
  ${If} ${Errors}
    ; Running from the folder itself.
    Call un.StartFinisher
  ${Else}
    RMDir "$INSTDIR"
  ${EndIf}
  ; Last, so that its absence means the rest is done.
  ${If} $R7 == 1
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${EndIf}
SectionEnd
