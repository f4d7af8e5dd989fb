#include "output/file_error.h"

#include "calc/calc_error.h"

#include <cerrno>
#include <system_error>

namespace cadrimo {

std::string FileErrorText(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return kFileAccessDenied;
    default:
        break;
    }
    // errno's own names: system_category would read the value as a Win32 code on Windows.
    std::string text = std::generic_category().message(error);
    if (text.empty() || text.rfind("Unknown error", 0) == 0) {
        text = "I/O error " + std::to_string(error);
    }
    return text;
}

void ThrowFileError(int error, const std::filesystem::path& file) {
    throw TCalcError(FileErrorText(error), file.string());
}

} // namespace cadrimo
