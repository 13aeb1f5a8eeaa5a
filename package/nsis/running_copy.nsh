; The Tavrino running from a folder, reached as its single-instance rule
; allows: a hidden window of class "TavrinoInstance" titled with its exe's
; long path.
!define INSTANCE_CLASS "TavrinoInstance"
; How long a running copy is given to end after it was asked to.
!define END_WAIT_MS 15000

; The uninstaller ends the copy running from its folder the way its tray
; menu's exit does: a close request to its instance window. Stack: the
; folder in; out "none" (nothing ran), "ended", or "running" (it did not end
; in time, and runs on).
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
!insertmacro DEFINE_END_RUNNING_COPY "un."

; The installer leaves it to its helper, copy_control.exe (see its source),
; which also ends for good a copy that does not end in time, and minds a
; copy with higher rights: such a copy must come back with them, through
; the scheduled task that starts it. Its answers:
!define COPY_NONE 0           ; nothing ran
!define COPY_ENDED 1          ; ended; started again directly
!define COPY_ENDED_TASK 2     ; ended; started again through its task
!define COPY_LEFT_RUNNING 3   ; higher rights and no task: left running
!define COPY_UNSAFE_TASK 5    ; higher rights, and a standard user could replace the exe: left running
Var CopyHelper ; where it runs from

; Puts the helper where the installer runs it, to begin with: a path rule of
; AppLocker or of Software Restriction Policies may block %TEMP%, so the
; install folder is tried first once it exists (UseInstalledCopyControl).
Function ExtractCopyControl
  InitPluginsDir
  File "/oname=$PLUGINSDIR\copy_control.exe" "${COPY_CONTROL}"
  StrCpy $CopyHelper "$PLUGINSDIR\copy_control.exe"
FunctionEnd

; In the install folder, $OUTDIR, it stays for the uninstaller. Skipped
; without a box when it cannot be written there.
Function UseInstalledCopyControl
  SetOverwrite try
  ClearErrors
  File "/oname=$INSTDIR\copy_control.exe" "${COPY_CONTROL}"
  ${IfNot} ${Errors}
    StrCpy $CopyHelper "$INSTDIR\copy_control.exe"
  ${EndIf}
  SetOverwrite on
FunctionEnd

; Without the helper, a copy with the same rights is closed as the
; uninstaller closes it, and ended for good should it not end in time. One
; with higher rights cannot be told apart, nor ended, nor started again as
; it ran: it is left alone. $0 in, the folder; $2 out: an answer above, or
; "nohelper" (a copy that only the helper could end) or "running".
Function PlainCloseForUpgrade
  Push $3
  Push $4
  Push $5
  Push $6
  StrCpy $2 ${COPY_NONE}
  System::Call 'kernel32::GetLongPathNameW(w "$0\Tavrino.exe", w .r3, i ${NSIS_MAX_STRLEN}) i .r4'
  ${If} $4 <> 0
    FindWindow $4 "${INSTANCE_CLASS}" "$3"
    ${If} $4 <> 0
      System::Call 'user32::GetWindowThreadProcessId(p $4, *i .r5)'
      ; SYNCHRONIZE | PROCESS_TERMINATE: refused for a process with higher rights.
      System::Call 'kernel32::OpenProcess(i 0x00100001, i 0, i r5) p .r6'
      ${If} $6 P= 0
        StrCpy $2 nohelper
      ${Else}
        StrCpy $2 running
        System::Call 'user32::PostMessageW(p $4, i ${WM_CLOSE}, p 0, p 0)'
        System::Call 'kernel32::WaitForSingleObject(p r6, i ${END_WAIT_MS}) i .r5'
        ${If} $5 <> 0 ; not WAIT_OBJECT_0
          System::Call 'kernel32::TerminateProcess(p r6, i 1)'
          System::Call 'kernel32::WaitForSingleObject(p r6, i 5000) i .r5'
        ${EndIf}
        ${If} $5 = 0
          StrCpy $2 ${COPY_ENDED}
        ${EndIf}
        System::Call 'kernel32::CloseHandle(p r6)'
      ${EndIf}
    ${EndIf}
  ${EndIf}
  Pop $6
  Pop $5
  Pop $4
  Pop $3
FunctionEnd

; Stack: the folder, then "moving" when the upgrade removes that folder's
; exe or "" otherwise. Ends the copy running from there; out one of the
; answers above, or the box's reason to give up: "left", "unsafe",
; "nohelper" or "running".
Function EndCopyForUpgrade
  Exch $1 ; moving
  Exch
  Exch $0 ; the folder
  Push $2
  ClearErrors
  ExecWait '"$CopyHelper" end "$0\Tavrino.exe" $1' $2
  ${If} ${Errors}
  ${AndIf} $CopyHelper != "$PLUGINSDIR\copy_control.exe"
    StrCpy $CopyHelper "$PLUGINSDIR\copy_control.exe"
    ClearErrors
    ExecWait '"$CopyHelper" end "$0\Tavrino.exe" $1' $2
  ${EndIf}
  ${If} ${Errors}
    DetailPrint "Не удалось запустить $CopyHelper"
    Call PlainCloseForUpgrade
  ${ElseIf} $2 == ${COPY_LEFT_RUNNING}
    StrCpy $2 left
  ${ElseIf} $2 == ${COPY_UNSAFE_TASK}
    StrCpy $2 unsafe
  ${ElseIf} $2 != ${COPY_NONE}
  ${AndIf} $2 != ${COPY_ENDED}
  ${AndIf} $2 != ${COPY_ENDED_TASK}
    StrCpy $2 running
  ${EndIf}
  ${If} $2 != ${COPY_NONE}
    DetailPrint "Завершение запущенного Tavrino…"
  ${EndIf}
  StrCpy $0 $2
  Pop $2
  Exch $0
  Exch
  Pop $1
FunctionEnd

; Stack: the folder, then how its copy was ended (an answer above). Starts
; it again as it ran: through its task when it had higher rights (or, should
; the task not start, directly, the better of the two left).
Function StartCopyAgain
  Exch $1 ; how
  Exch
  Exch $0 ; the folder
  Push $2
  ${If} ${FileExists} "$0\Tavrino.exe"
    StrCpy $2 1
    ${If} $1 == ${COPY_ENDED_TASK}
      ExecWait '"$CopyHelper" start-task "$0\Tavrino.exe"' $2
    ${EndIf}
    ${If} $2 != 0
      SetOutPath "$0"
      Exec '"$0\Tavrino.exe"'
    ${EndIf}
  ${EndIf}
  Pop $2
  Pop $0
  Pop $1
FunctionEnd

; The box of a copy that would not end, naming its exe.
!macro COPY_DID_NOT_END FOLDER
  MessageBox MB_OK|MB_ICONSTOP "Запущенный Tavrino не завершился:$\r$\n${FOLDER}\Tavrino.exe$\r$\n$\r$\nЗавершите его командой $\"Завершить программу$\" в меню значка и повторите." /SD IDOK
!macroend

; The box of a copy with higher rights that no task would start again.
!macro COPY_LEFT_RUNNING FOLDER
  MessageBox MB_OK|MB_ICONSTOP "Запущенный Tavrino работает с правами администратора, и его не запускает ни одно задание планировщика с наивысшими правами:$\r$\n${FOLDER}\Tavrino.exe$\r$\n$\r$\nОн оставлен работать, Tavrino не обновлён. Завершите его командой $\"Завершить программу$\" в меню значка и повторите." /SD IDOK
!macroend

; The box of a copy with higher rights whose task starts an exe that a
; standard user could replace: that task is never started.
!macro COPY_UNSAFE_TASK FOLDER
  MessageBox MB_OK|MB_ICONSTOP "Запущенный Tavrino работает с правами администратора из папки, в которую может записывать обычный пользователь:$\r$\n${FOLDER}\Tavrino.exe$\r$\n$\r$\nЗадание планировщика, которое его запускает, установка не запускает: любая программа пользователя могла бы подложить на место Tavrino.exe свою и получить права администратора. Он оставлен работать, Tavrino не обновлён. Для работы с правами администратора установите Tavrino для всех пользователей (/ALLUSERS)." /SD IDOK
!macroend

; The box of a copy that only the helper could end, when it cannot run.
!macro COPY_HELPER_BLOCKED FOLDER
  MessageBox MB_OK|MB_ICONSTOP "Не удалось запустить вспомогательную программу установки:$\r$\n$CopyHelper$\r$\n$\r$\nБез неё нельзя завершить и запустить снова Tavrino, запущенный с правами администратора:$\r$\n${FOLDER}\Tavrino.exe$\r$\n$\r$\nОн оставлен работать, Tavrino не обновлён. Разрешите запуск программ из папки установки или завершите Tavrino командой $\"Завершить программу$\" в меню значка и повторите." /SD IDOK
!macroend
