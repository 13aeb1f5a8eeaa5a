; Paths compared as Windows resolves them, so that two spellings of one
; folder (short names, letter case) are the same folder.

; Stack: path A, then path B in; "1" out when both name the same existing
; file or folder, or are the same text, else "0".
!macro DEFINE_SAME_PATH PREFIX
Function ${PREFIX}SamePath
  Exch $1 ; B
  Exch
  Exch $0 ; A
  Push $2
  Push $3
  System::Call 'kernel32::GetLongPathNameW(w r0, w .r2, i ${NSIS_MAX_STRLEN}) i .r3'
  ${If} $3 <> 0
  ${AndIf} $3 < ${NSIS_MAX_STRLEN}
    StrCpy $0 $2
  ${EndIf}
  System::Call 'kernel32::GetLongPathNameW(w r1, w .r2, i ${NSIS_MAX_STRLEN}) i .r3'
  ${If} $3 <> 0
  ${AndIf} $3 < ${NSIS_MAX_STRLEN}
    StrCpy $1 $2
  ${EndIf}
  ; StrCmp ignores letter case, as the file system does.
  ${If} $0 == $1
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd
!macroend
!insertmacro DEFINE_SAME_PATH ""
!insertmacro DEFINE_SAME_PATH "un."
