#pragma once
#include "platform/win32/handles.h"
#include <commctrl.h>

namespace shell {

using ImageList = std::unique_ptr<std::remove_pointer_t<HIMAGELIST>,
                                  platform::win32::FunctionDeleter<ImageList_Destroy>>;

inline int imageCount(const ImageList& list) { return list ? ImageList_GetImageCount(list.get()) : 0; }

} // namespace shell
