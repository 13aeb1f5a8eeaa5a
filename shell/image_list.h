#pragma once
#include <windows.h>
#include <commctrl.h>
#include <utility>

namespace shell {

// Owns an HIMAGELIST.
class ImageList {
public:
    ImageList() = default;
    explicit ImageList(HIMAGELIST list) : list_(list) {}
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;
    ImageList(ImageList&& other) noexcept : list_(std::exchange(other.list_, nullptr)) {}
    ImageList& operator=(ImageList&& other) noexcept
    {
        if (this != &other) {
            reset();
            list_ = std::exchange(other.list_, nullptr);
        }
        return *this;
    }
    ~ImageList() { reset(); }

    HIMAGELIST get() const { return list_; }
    int count() const { return list_ != nullptr ? ImageList_GetImageCount(list_) : 0; }
    void reset()
    {
        if (list_ != nullptr) ImageList_Destroy(list_);
        list_ = nullptr;
    }

private:
    HIMAGELIST list_ = nullptr;
};

} // namespace shell
