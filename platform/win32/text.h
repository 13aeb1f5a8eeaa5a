#pragma once
// Every text in the program is Windows-1251; Win32 gets UTF-16 through the W
// functions, so the system's ANSI code page never matters.
#include <string>

namespace platform::win32 {

inline constexpr unsigned TextCodePage = 1251;

std::wstring toWide(const std::string& text);
std::string fromWide(const std::wstring& text);
// The system's text for an error code, without trailing line end or full stop.
std::wstring systemErrorMessage(unsigned long errorCode);
std::string systemErrorText(unsigned long errorCode); // the same in Windows-1251

} // namespace platform::win32
