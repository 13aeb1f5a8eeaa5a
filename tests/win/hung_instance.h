#pragma once
// A Tavrino that hangs, as the installer and the uninstaller meet it: the
// instance window of an exe (class "TavrinoInstance", titled with the exe's
// long path). Hung, it ignores every request to close; otherwise a close
// request, or an end request that still stands, quits its thread's message
// loop, as the real copy's exit does.
#include <windows.h>
#include <string>

namespace wintest {

class HungInstance {
public:
    enum class Close { Ignored, Obeyed };

    explicit HungInstance(const std::wstring& exePath, Close close = Close::Ignored);
    ~HungInstance();
    HungInstance(const HungInstance&) = delete;
    HungInstance& operator=(const HungInstance&) = delete;

    HWND window() const { return window_; }

private:
    HWND window_ = nullptr;
};

} // namespace wintest
