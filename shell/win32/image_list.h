#pragma once
#include "platform/win32/handles.h"
#include <commctrl.h>

namespace shell {

using ImageList = std::unique_ptr<std::remove_pointer_t<HIMAGELIST>,
                                  platform::win32::FunctionDeleter<ImageList_Destroy>>;

} // namespace shell
