#!/usr/bin/env python3
"""The DLLs that Tavrino.exe imports, read from its PE import tables.

Usage: imports_test.py <Tavrino.exe>

Windows looks for an imported DLL in the program's own folder first, unless
it is a KnownDLL. Tavrino's folder is writable by its user, so every import
must be a KnownDLL, or comctl32, which the manifest binds as a side-by-side
assembly.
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

    def dll_names(self, directory, entry_size, name_field):
        rva, size = self.directories[directory]
        names = []
        if rva == 0 or size == 0:
            return names
        at = self.offset(rva)
        while True:
            entry = self.data[at:at + entry_size]
            if entry == bytes(entry_size):
                return names
            names.append(self.string(struct.unpack_from("<I", entry, name_field)[0]))
            at += entry_size

    def imports(self):
        # The import directory (20-byte entries, name at 12) and the
        # delay-load one (32-byte entries, name at 4).
        return self.dll_names(1, 20, 12) + self.dll_names(13, 32, 4)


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


if __name__ == "__main__":
    EXE = sys.argv.pop(1)
    unittest.main(verbosity=2)
