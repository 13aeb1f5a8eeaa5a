#pragma once
// A Tavrino that hangs, as the installer and the uninstaller meet it: the
// instance window of an exe (class "TavrinoInstance", titled with the exe's
// long path), owned by the test, that ignores every request to close.
#include <windows.h>
#include <string>

namespace wintest {

class HungInstance {
public:
    explicit HungInstance(const std::wstring& exePath);
    ~HungInstance();
    HungInstance(const HungInstance&) = delete;
    HungInstance& operator=(const HungInstance&) = delete;

    HWND window() const { return window_; }

private:
    HWND window_ = nullptr;
};

} // namespace wintest
