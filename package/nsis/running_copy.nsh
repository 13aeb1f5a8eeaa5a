; The Tavrino running from a folder, reached as its single-instance rule
; allows: a hidden window of class "TavrinoInstance" titled with its exe's
; long path.
!define INSTANCE_CLASS "TavrinoInstance"
; How long a running copy is given to end after it was asked to.
!define END_WAIT_MS 15000

; Ends the copy running from a folder the way its tray menu's exit does: a
; close request to its instance window. Stack: the folder in; out "none"
; (nothing ran), "ended", or "running" (it did not end in time).
!macro DEFINE_END_RUNNING_COPY PREFIX
Function ${PREFIX}EndRunningCopy
  Exch $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  StrCpy $5 none
  System::Call 'kernel32::GetLongPathNameW(w "$0\Tavrino.exe", w .r1, i ${NSIS_MAX_STRLEN}) i .r2'
  ${If} $2 <> 0
    FindWindow $2 "${INSTANCE_CLASS}" "$1"
    ${If} $2 <> 0
      DetailPrint "Завершение запущенного Tavrino…"
      StrCpy $5 running
      System::Call 'user32::GetWindowThreadProcessId(p $2, *i .r3)'
      System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i r3) p .r4' ; SYNCHRONIZE
      System::Call 'user32::PostMessageW(p $2, i ${WM_CLOSE}, p 0, p 0)'
      ${If} $4 P<> 0
        System::Call 'kernel32::WaitForSingleObject(p r4, i ${END_WAIT_MS}) i .r3'
        System::Call 'kernel32::CloseHandle(p r4)'
        ${If} $3 = 0 ; WAIT_OBJECT_0
          StrCpy $5 ended
        ${EndIf}
      ${EndIf}
    ${EndIf}
  ${EndIf}
  StrCpy $0 $5
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd
!macroend
!insertmacro DEFINE_END_RUNNING_COPY ""
!insertmacro DEFINE_END_RUNNING_COPY "un."

; The box of a copy that would not end, naming its exe.
!macro COPY_DID_NOT_END FOLDER
  MessageBox MB_OK|MB_ICONSTOP "Запущенный Tavrino не завершился:$\r$\n${FOLDER}\Tavrino.exe$\r$\n$\r$\nЗавершите его командой $\"Завершить программу$\" в меню значка и повторите." /SD IDOK
!macroend
