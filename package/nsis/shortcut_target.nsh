; Where a .lnk points, read through the shell's own ShellLink object (NSIS
; has COM initialised for CreateShortCut).
!define CLSID_ShellLink "{00021401-0000-0000-C000-000000000046}"
!define IID_IShellLinkW "{000214F9-0000-0000-C000-000000000046}"
!define IID_IPersistFile "{0000010B-0000-0000-C000-000000000046}"

; Stack: the .lnk in; the path it points at out, empty when it cannot be read.
!macro DEFINE_SHORTCUT_TARGET PREFIX
Function ${PREFIX}ShortcutTarget
  Exch $0
  Push $1
  Push $2
  Push $3
  StrCpy $3 ""
  ${If} ${FileExists} $0
    System::Call 'ole32::CoCreateInstance(g "${CLSID_ShellLink}", p 0, i 1, g "${IID_IShellLinkW}", *p .r1) i .r2'
    ${If} $2 = 0
      System::Call '$1->0(g "${IID_IPersistFile}", *p .r2)' ; QueryInterface
      ${If} $2 P<> 0
        System::Call '$2->5(w r0, i 0) i .r0' ; IPersistFile::Load, STGM_READ
        ${If} $0 = 0
          System::Call '$1->3(w .r3, i ${NSIS_MAX_STRLEN}, p 0, i 0)' ; IShellLinkW::GetPath
        ${EndIf}
        System::Call '$2->2()' ; Release
      ${EndIf}
      System::Call '$1->2()'
    ${EndIf}
  ${EndIf}
  StrCpy $0 $3
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd
!macroend
!insertmacro DEFINE_SHORTCUT_TARGET ""
!insertmacro DEFINE_SHORTCUT_TARGET "un."
