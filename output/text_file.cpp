#include "output/text_file.h"

#include "calc/calc_error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace cadrimo {

namespace {

[[noreturn]] void ThrowFileError(int error) {
    throw TCalcError(FileErrorText(error));
}

} // namespace

std::string FileErrorText(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return kFileAccessDenied;
    default:
        break;
    }
    std::string text = std::system_category().message(error);
    if (text.empty() || text.rfind("Unknown error", 0) == 0) {
        text = "I/O error " + std::to_string(error);
    }
    return text;
}

void WriteTextFile(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    std::string content;
    for (const std::string& line : lines) {
        content += line;
        content += "\r\n";
    }

    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        ThrowFileError(errno);
    }
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            ::close(fd);
            ThrowFileError(error);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::close(fd) != 0) {
        ThrowFileError(errno);
    }
}

} // namespace cadrimo
