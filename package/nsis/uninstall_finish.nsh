; The silent uninstall runs in place ("_?=", see QuietUninstallString) so
; that it returns only when its work is done, with its true exit code. NSIS
; holds its own exe open without delete sharing, so uninstall.exe cannot go
; while it runs: a copy of the uninstaller in %TEMP%, the finisher, waits for
; it to end and then removes uninstall.exe and the empty folder. While the
; finisher works, an event of this name exists; an install or uninstall
; that starts meanwhile waits for it, so it never meets a half-removed folder
; nor loses a fresh uninstall.exe to it.
!define FINISHING_EVENT "Local\TavrinoUninstallFinishing"
!define FINISHER_FOLDER "Tavrino uninstall"
; How long the finisher goes on trying to remove uninstall.exe, and how long
; an install waits for it, a little longer.
!define FINISH_TRIES_MS 15000
!define FINISH_WAIT_MS 20000

!macro DEFINE_WAIT_FOR_FINISHER PREFIX
Function ${PREFIX}WaitForFinisher
  Push $0
  System::Call 'kernel32::OpenEventW(i 0x00100000, i 0, w "${FINISHING_EVENT}") p .r0' ; SYNCHRONIZE
  ${If} $0 P<> 0
    System::Call 'kernel32::WaitForSingleObject(p r0, i ${FINISH_WAIT_MS})'
    System::Call 'kernel32::CloseHandle(p r0)'
  ${EndIf}
  Pop $0
FunctionEnd
!macroend
!insertmacro DEFINE_WAIT_FOR_FINISHER ""
!insertmacro DEFINE_WAIT_FOR_FINISHER "un."

; Starts the finisher for this uninstaller, which runs from $INSTDIR. The
; finisher inherits a handle to this process, to wait on, and one to the
; event, which it sets when done. False (error flag) when it cannot start.
Function un.StartFinisher
  StrCpy $R0 "$TEMP\${FINISHER_FOLDER}"
  CreateDirectory $R0
  ; What earlier finishers left behind; a running one stays.
  Delete "$R0\*.exe"
  System::Call 'kernel32::GetCurrentProcessId() i .r0'
  StrCpy $R1 "$R0\finish-$0.exe"
  ClearErrors
  CopyFiles /SILENT "$EXEPATH" $R1
  ${If} ${Errors}
    Return
  ${EndIf}

  System::Call '*(i 24, i 0, p 0, i 1, i 0) p .r1' ; SECURITY_ATTRIBUTES, handles inheritable
  System::Call 'kernel32::CreateEventW(p r1, i 1, i 0, w "${FINISHING_EVENT}") p .r2'
  System::Free $1
  ; GetCurrentProcess() is -1; SYNCHRONIZE, inheritable.
  System::Call 'kernel32::DuplicateHandle(p -1, p -1, p -1, *p .r3, i 0x00100000, i 1, i 0)'
  System::Alloc 104 ; STARTUPINFOW
  Pop $4
  System::Call '*$4(i 104)'
  System::Alloc 24 ; PROCESS_INFORMATION
  Pop $5
  System::Call 'kernel32::CreateProcessW(p 0, w `"$R1" /S /FINISH=$3 /EVENT=$2 _?=$INSTDIR`, p 0, p 0, i 1, i 0, p 0, w "$R0", p r4, p r5) i .r6'
  ${If} $6 <> 0
    System::Call '*$5(p .r7, p .r8)'
    System::Call 'kernel32::CloseHandle(p r7)'
    System::Call 'kernel32::CloseHandle(p r8)'
  ${Else}
    Delete $R1
    SetErrors
  ${EndIf}
  System::Free $4
  System::Free $5
  ; The finisher holds its own copies.
  System::Call 'kernel32::CloseHandle(p r2)'
  System::Call 'kernel32::CloseHandle(p r3)'
FunctionEnd

; The finisher's whole run, from un.onInit: $R0 holds the command line.
Function un.Finish
  ${GetOptions} $R0 "/FINISH=" $R1
  ${GetOptions} $R0 "/EVENT=" $R2
  System::Call 'kernel32::WaitForSingleObject(p R1, i ${END_WAIT_MS})'
  System::Call 'kernel32::CloseHandle(p R1)'
  ; A virus scanner may hold the file for a while.
  StrCpy $R3 0
  ${Do}
    ; Should an install have begun all the same, its files stay.
    ${If} ${FileExists} "$INSTDIR\Tavrino.exe"
      ${Break}
    ${EndIf}
    ${IfNot} ${FileExists} "$INSTDIR\uninstall.exe"
      RMDir "$INSTDIR"
      ${Break}
    ${EndIf}
    Delete "$INSTDIR\uninstall.exe"
    ${If} $R3 >= ${FINISH_TRIES_MS}
      ${Break}
    ${EndIf}
    Sleep 100
    IntOp $R3 $R3 + 100
  ${Loop}
  System::Call 'kernel32::SetEvent(p R2)'
  System::Call 'kernel32::CloseHandle(p R2)'
FunctionEnd
