#!/usr/bin/env python3
"""The DLLs and functions that Tavrino.exe imports, read from its PE import
tables.

Usage: imports_test.py <Tavrino.exe>

Windows looks for an imported DLL in the program's own folder first, unless
it is a KnownDLL. Tavrino's folder is writable by its user, so every import
must be a KnownDLL, or comctl32, which the manifest binds as a side-by-side
assembly.

Tills still run Windows 10 1507 (LTSB 2015). A program that imports a
function the system lacks does not start at all, so every imported function
must be one known to be there; a newer one is looked up at run time instead.
"""
import struct
import sys
import unittest

EXE = None

# HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs of
# Windows 10 and 11 (ntdll is always loaded from System32).
KNOWN_DLLS = {
    "advapi32.dll", "clbcatq.dll", "combase.dll", "comdlg32.dll", "coml2.dll", "difxapi.dll",
    "gdi32.dll", "gdiplus.dll", "imagehlp.dll", "imm32.dll", "kernel32.dll", "msctf.dll",
    "msvcrt.dll", "normaliz.dll", "nsi.dll", "ole32.dll", "oleaut32.dll", "psapi.dll",
    "rpcrt4.dll", "sechost.dll", "setupapi.dll", "shcore.dll", "shell32.dll", "shlwapi.dll",
    "user32.dll", "wldap32.dll", "ws2_32.dll", "ntdll.dll",
}
SIDE_BY_SIDE = {"comctl32.dll"}

# Functions in Windows 10 1507, by the "Minimum supported client" of each
# one's page in the Windows API reference (learn.microsoft.com/windows/win32/api/),
# grouped by that version; every one of them is older than Windows 10.
IN_WINDOWS_10_1507 = {
    "advapi32.dll": {
        "Windows XP": "ConvertSidToStringSidW GetAce GetNamedSecurityInfoW GetSidSubAuthority "
                      "GetSidSubAuthorityCount GetTokenInformation IsValidSid OpenProcessToken",
        "Windows Vista": "RegGetValueW",
    },
    "comctl32.dll": {
        # ComCtl32 version 6, which the manifest asks for, came with Windows XP.
        "Windows XP": "DefSubclassProc ImageList_Add ImageList_Create ImageList_Destroy ImageList_GetIcon "
                      "ImageList_GetImageCount ImageList_ReplaceIcon InitCommonControlsEx "
                      "RemoveWindowSubclass SetWindowSubclass",
    },
    "gdi32.dll": {
        "Windows 2000 Professional": "CreateBitmap CreateDIBSection CreateFontW DeleteObject GetDeviceCaps "
                                     "GetTextExtentPoint32W SelectObject",
    },
    "kernel32.dll": {
        "Windows 2000 Professional or Windows XP":
            "AddVectoredExceptionHandler ClearCommError CloseHandle CreateEventA CreateFileW CreateMutexW "
            "CreateSemaphoreA CreateSemaphoreW GetCommandLineW GetTickCount OpenSemaphoreW "
            "QueryPerformanceCounter QueryPerformanceFrequency DeleteCriticalSection DeleteFileW DuplicateHandle EnterCriticalSection "
            "FlushFileBuffers FormatMessageW FreeLibrary GetCommState GetCurrentProcess GetCurrentProcessId "
            "GetCurrentThread GetCurrentThreadId GetFileAttributesW GetFileSizeEx GetHandleInformation "
            "GetLastError GetLongPathNameW GetModuleFileNameW GetModuleHandleW GetProcAddress "
            "GetProcessAffinityMask GetStartupInfoW GetSystemTimeAsFileTime GetThreadContext "
            "GetThreadPriority InitializeCriticalSection IsDBCSLeadByteEx IsDebuggerPresent "
            "LeaveCriticalSection LoadLibraryExW LoadLibraryW LocalFree MoveFileExW MulDiv "
            "MultiByteToWideChar OpenProcess OutputDebugStringA PurgeComm RaiseException ReadFile "
            "ReleaseSemaphore RemoveVectoredExceptionHandler ResetEvent ResumeThread RtlCaptureContext "
            "RtlLookupFunctionEntry RtlUnwindEx RtlVirtualUnwind SetCommState SetCommTimeouts SetEvent "
            "SetLastError SetProcessAffinityMask SetThreadContext SetThreadPriority "
            "SetUnhandledExceptionFilter SetWaitableTimer SetupComm Sleep SuspendThread TerminateProcess TlsAlloc "
            "TlsGetValue TlsSetValue TryEnterCriticalSection VirtualProtect VirtualQuery "
            "WaitForMultipleObjects WaitForSingleObject WideCharToMultiByte WriteFile lstrcmpiW",
        "Windows Vista": "CompareStringOrdinal CreateWaitableTimerExW GetTickCount64 LCMapStringEx QueryFullProcessImageNameW",
        "Windows 8": "SetDefaultDllDirectories",
        # The exception handler of every x64 program's C code, in kernel32
        # since the first 64-bit Windows; it has no page of its own.
        "Windows XP Professional x64 Edition": "__C_specific_handler",
    },
    "msvcrt.dll": {
        # The C runtime of Windows itself, in System32 since Windows 2000;
        # its pages (the C runtime library reference) name no Windows version.
        "Windows 2000": "___lc_codepage_func ___mb_cur_max_func __iob_func __set_app_type __setusermatherr "
                        "__wgetmainargs __winitenv _amsg_exit _beginthreadex _cexit _close _commode "
                        "_endthreadex _errno _fmode _initterm _onexit _read _setjmp _strdup _ultoa _wcmdln "
                        "abort calloc exit fprintf fputc fputs fputwc free fwprintf fwrite localeconv "
                        "longjmp malloc memchr memcmp memcpy memmove memset printf realloc signal strcmp "
                        "strerror strlen strncmp vfprintf wcscmp wcslen",
    },
    "shell32.dll": {
        "Windows XP": "CommandLineToArgvW Shell_NotifyIconW",
    },
    "user32.dll": {
        "Windows 2000 Professional or Windows XP":
            "AdjustWindowRectEx AllowSetForegroundWindow AppendMenuW AttachThreadInput CreateIconIndirect "
            "CreatePopupMenu CreateWindowExW DefWindowProcW DestroyIcon DestroyMenu DestroyWindow "
            "DispatchMessageW EnumThreadWindows EnumWindows FillRect FindWindowW GetAsyncKeyState GetClassNameW GetClientRect "
            "GetCursorPos GetKeyState "
            "GetDC GetDlgCtrlID GetFocus GetForegroundWindow GetGUIThreadInfo GetKeyboardLayout "
            "GetLastActivePopup GetMessageW GetMonitorInfoW GetParent GetSysColorBrush GetSystemMetrics "
            "GetWindow GetWindowLongPtrW GetWindowRect GetWindowTextLengthW GetWindowTextW "
            "GetWindowThreadProcessId InvalidateRect IsChild IsDialogMessageW IsHungAppWindow IsIconic "
            "IsCharAlphaW IsCharLowerW IsCharUpperW IsWindow IsWindowEnabled IsWindowVisible IsZoomed KillTimer LoadCursorW MapVirtualKeyExW MessageBoxW "
            "MonitorFromWindow MsgWaitForMultipleObjects PeekMessageW PostMessageW PostQuitMessage "
            "RegisterClassExW RegisterWindowMessageW ReleaseDC SendInput SendMessageTimeoutW SendMessageW "
            "SetForegroundWindow SetMenuDefaultItem SetTimer SetWindowLongPtrW SetWindowPos SetWindowTextW "
            "ShowWindow ShowWindowAsync TrackPopupMenu TranslateMessage UnregisterClassW VkKeyScanExW",
        "Windows Vista": "RegisterPowerSettingNotification UnregisterPowerSettingNotification",
        "Windows 7": "ChangeWindowMessageFilterEx",
    },
}
KNOWN_IN_1507 = {dll: {name for names in by_version.values() for name in names.split()}
                 for dll, by_version in IN_WINDOWS_10_1507.items()}


class PeFile:
    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE file")
        sections = struct.unpack_from("<H", data, pe + 6)[0]
        optional_size = struct.unpack_from("<H", data, pe + 20)[0]
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        self.is_64 = magic == 0x20B
        directories = optional + (112 if self.is_64 else 96)
        self.directories = [struct.unpack_from("<II", data, directories + 8 * i) for i in range(16)]
        table = optional + optional_size
        self.sections = [struct.unpack_from("<8sIIII", data, table + 40 * i) for i in range(sections)]

    def offset(self, rva):
        for _, virtual_size, address, raw_size, raw_pointer in self.sections:
            if address <= rva < address + max(virtual_size, raw_size):
                return raw_pointer + rva - address
        raise ValueError(f"RVA {rva:#x} in no section")

    def string(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def entries(self, directory, entry_size):
        rva, size = self.directories[directory]
        if rva == 0 or size == 0:
            return
        at = self.offset(rva)
        while True:
            entry = self.data[at:at + entry_size]
            if entry == bytes(entry_size):
                return
            yield entry
            at += entry_size

    def function_names(self, table_rva):
        # Each entry is the RVA of a hint and a name, or an ordinal with the top bit set.
        width, ordinal_bit = (8, 1 << 63) if self.is_64 else (4, 1 << 31)
        names = []
        at = self.offset(table_rva)
        while True:
            value = int.from_bytes(self.data[at:at + width], "little")
            if value == 0:
                return names
            names.append(f"#{value & 0xFFFF}" if value & ordinal_bit else self.string(value + 2))
            at += width

    def imported_functions(self):
        """{dll: [function, ...]}: the import directory (20-byte entries, name
        at 12, the names' table at 0) and the delay-load one (32-byte entries,
        name at 4, the names' table at 16)."""
        functions = {}
        for directory, entry_size, name_field, table_field in ((1, 20, 12, 0), (13, 32, 4, 16)):
            for entry in self.entries(directory, entry_size):
                dll = self.string(struct.unpack_from("<I", entry, name_field)[0])
                table = struct.unpack_from("<I", entry, table_field)[0]
                functions.setdefault(dll, []).extend(self.function_names(table) if table else [])
        return functions

    def imports(self):
        return list(self.imported_functions())


class Imports(unittest.TestCase):
    def setUp(self):
        with open(EXE, "rb") as exe:
            self.pe = PeFile(exe.read())

    def test_it_is_a_64_bit_program(self):
        self.assertTrue(self.pe.is_64)

    def test_every_import_is_a_known_dll_or_the_common_controls(self):
        imports = {name.lower() for name in self.pe.imports()}
        self.assertIn("kernel32.dll", imports, "the table was read")
        self.assertEqual(imports - KNOWN_DLLS - SIDE_BY_SIDE, set())
        self.assertNotIn("winmm.dll", imports)

    def test_every_imported_function_is_in_windows_10_1507(self):
        functions = self.pe.imported_functions()
        self.assertIn("CreateWindowExW", functions.get("USER32.dll", []), "the names were read")
        newer = sorted(f"{dll}!{name}" for dll, names in functions.items() for name in names
                       if name not in KNOWN_IN_1507.get(dll.lower(), set()))
        self.assertEqual(newer, [], "not known to be in Windows 10 1507: resolve them at run time")


if __name__ == "__main__":
    EXE = sys.argv.pop(1)
    unittest.main(verbosity=2)
