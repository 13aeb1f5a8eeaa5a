; The per-user installer of Tavrino. makensis is given, with -D:
;   VERSION  the project version, e.g. 1.0.0
;   EXE      the Tavrino.exe to install
;   ICON     the program icon (.ico)
;   OUTFILE  where the installer is written
;
; Silent use:  setup.exe /S [/PRM=<settings file>] [/NOAUTOSTART] [/D=<folder>]
; Exit codes:  0 installed; 1 cancelled; 2 the /PRM= file cannot be read;
;              3 a running Tavrino in the folder did not end; 4 a file could
;              not be written.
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

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavrino"
!define INSTANCE_CLASS "TavrinoInstance"
; How long a running copy is given to end after it was asked to.
!define END_WAIT_MS 15000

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

Var Autostart      ; 1: a shortcut in the user's Startup folder
Var RunNow         ; 1: start Tavrino when the files are in place
Var SettingsSource ; the /PRM= file, or empty
Var WasRunning     ; 1: a copy from this folder was ended for the upgrade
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
  StrCpy $Autostart 1
  StrCpy $RunNow 1
  StrCpy $SettingsSource ""
  ${GetParameters} $R0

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

; Ends a Tavrino running from $INSTDIR the way its tray menu's exit does: a
; close request to its instance window, whose title is its exe's long path.
; Sets $WasRunning; gives up (exit code 3) when it does not end in time.
!macro DEFINE_END_RUNNING_COPY PREFIX
Function ${PREFIX}EndRunningCopy
  StrCpy $WasRunning 0
  System::Call 'kernel32::GetLongPathNameW(w "$INSTDIR\Tavrino.exe", w .r1, i ${NSIS_MAX_STRLEN}) i .r0'
  ${If} $0 == 0
    Return ; no exe there
  ${EndIf}
  FindWindow $2 "${INSTANCE_CLASS}" "$1"
  ${If} $2 == 0
    Return
  ${EndIf}
  DetailPrint "Завершение запущенного Tavrino…"
  System::Call 'user32::GetWindowThreadProcessId(p $2, *i .r3)'
  System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i r3) p .r4' ; SYNCHRONIZE
  System::Call 'user32::PostMessageW(p $2, i ${WM_CLOSE}, p 0, p 0)'
  StrCpy $5 1
  ${If} $4 P<> 0
    System::Call 'kernel32::WaitForSingleObject(p r4, i ${END_WAIT_MS}) i .r5'
    System::Call 'kernel32::CloseHandle(p r4)'
  ${EndIf}
  ${If} $5 != 0
    MessageBox MB_OK|MB_ICONSTOP "Запущенный Tavrino не завершился:$\r$\n$INSTDIR\Tavrino.exe$\r$\n$\r$\nЗавершите его командой $\"Завершить программу$\" в меню значка и повторите." /SD IDOK
    SetErrorLevel 3
    Quit
  ${EndIf}
  StrCpy $WasRunning 1
FunctionEnd
!macroend
!insertmacro DEFINE_END_RUNNING_COPY ""
!insertmacro DEFINE_END_RUNNING_COPY "un."

Function FailToWrite
  Pop $0
  MessageBox MB_OK|MB_ICONSTOP "Не удалось записать файл:$\r$\n$0" /SD IDOK
  SetErrorLevel 4
  Quit
FunctionEnd

Section "Tavrino"
  SetOutPath "$INSTDIR"
  Call EndRunningCopy

  ClearErrors
  File "/oname=Tavrino.exe" "${EXE}"
  ${If} ${Errors}
    Push "$INSTDIR\Tavrino.exe"
    Call FailToWrite
  ${EndIf}
  ; The till's settings are kept; only /PRM= replaces them.
  ${If} $SettingsSource != ""
    System::Call 'kernel32::CopyFileW(w "$SettingsSource", w "$INSTDIR\Tavrino.prm", i 0) i .r0'
    ${If} $0 == 0
      Push "$INSTDIR\Tavrino.prm"
      Call FailToWrite
    ${EndIf}
  ${EndIf}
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
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0

  ${If} $RunNow == 1
  ${OrIf} $WasRunning == 1
    Exec '"$INSTDIR\Tavrino.exe"'
  ${EndIf}
SectionEnd

; Takes everything but Tavrino.prm, which keeps the folder: a later install
; finds the till's settings again.
Section "Uninstall"
  Call un.EndRunningCopy
  Delete "$SMPROGRAMS\Tavrino.lnk"
  Delete "$SMSTARTUP\Tavrino.lnk"
  Delete "$INSTDIR\Tavrino.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; Last, so that its absence means the uninstall is complete.
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
