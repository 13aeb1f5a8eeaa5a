; The account the installer runs as. A deployment tool that runs as
; LocalSystem would install into the system profile, where no cashier ever
; sees Tavrino; such a run installs for all users instead.
!ifndef SYSTEM_ACCOUNT_SID
  ; LocalSystem's well-known SID. Only a test build of the installer names
  ; another account here, to play that case where LocalSystem is out of reach.
  !define SYSTEM_ACCOUNT_SID "S-1-5-18"
!endif

; $0 out: the SID of the user of this process's token, as text ("S-1-5-…");
; empty when it cannot be read.
Function TokenUserSid
  Push $1
  Push $2
  Push $3
  Push $4
  StrCpy $0 ""
  ; GetCurrentProcess() is the handle -1; TOKEN_QUERY; TokenUser is class 1.
  System::Call 'advapi32::OpenProcessToken(p -1, i 0x0008, *p .r1) i .r2'
  ${If} $2 <> 0
    System::Call 'advapi32::GetTokenInformation(p r1, i 1, p 0, i 0, *i .r3)'
    ${If} $3 > 0
      System::Alloc $3
      Pop $4
      System::Call 'advapi32::GetTokenInformation(p r1, i 1, p r4, i r3, *i .r3) i .r2'
      ${If} $2 <> 0
        System::Call '*$4(p .r3)' ; TOKEN_USER.User.Sid
        System::Call 'advapi32::ConvertSidToStringSidW(p r3, *p .r2) i .r3'
        ${If} $3 <> 0
          System::Call '*$2(&w${NSIS_MAX_STRLEN} .r0)'
          System::Call 'kernel32::LocalFree(p r2)'
        ${EndIf}
      ${EndIf}
      System::Free $4
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r1)'
  ${EndIf}
  Pop $4
  Pop $3
  Pop $2
  Pop $1
FunctionEnd
