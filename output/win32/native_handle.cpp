/*
 * Closes a native handle through Win32, giving false where that fails.
 */
#include "output/native_handle.h"

#include <windows.h>

namespace cadrimo {

bool CloseNativeHandle(TNativeHandle handle) {
    return ::CloseHandle(handle) != 0;
}

} // namespace cadrimo
