#pragma once
#include <windows.h>
#include <memory>
#include <type_traits>

namespace platform::win32 {

// Owns a kernel handle; both NULL and INVALID_HANDLE_VALUE count as empty.
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        if (this != &other) reset(other.release());
        return *this;
    }
    ~UniqueHandle() { reset(); }

    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    explicit operator bool() const { return valid(); }
    HANDLE release()
    {
        HANDLE handle = handle_;
        handle_ = nullptr;
        return handle;
    }
    void reset(HANDLE handle = nullptr)
    {
        if (valid()) CloseHandle(handle_);
        handle_ = handle;
    }

private:
    HANDLE handle_ = nullptr;
};

template <auto Destroy> struct FunctionDeleter {
    template <typename T> void operator()(T* object) const
    {
        if (object != nullptr) Destroy(object);
    }
};

// GDI and USER objects, freed by their own destroy function.
using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, FunctionDeleter<DestroyWindow>>;
using UniqueIcon = std::unique_ptr<std::remove_pointer_t<HICON>, FunctionDeleter<DestroyIcon>>;
using UniqueMenu = std::unique_ptr<std::remove_pointer_t<HMENU>, FunctionDeleter<DestroyMenu>>;
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, FunctionDeleter<DeleteObject>>;
using UniqueBitmap =
    std::unique_ptr<std::remove_pointer_t<HBITMAP>, FunctionDeleter<DeleteObject>>;
using UniqueModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, FunctionDeleter<FreeLibrary>>;

} // namespace platform::win32
