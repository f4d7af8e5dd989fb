/*
 * Makes single writes through the same output functions that the program's code offers, supplying
 * the folder and link steps they need beforehand.
 */
#include "support/single_writes.h"

#include "output/include_folder.h"
#include "output/text_file.h"

#include <cerrno>

namespace cadrimo::test_support {

void WriteTextFile(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    // Stays open until the write is done, since the links are followed relative to its descriptor.
    const TFd folder = WalkToFolder(DirectoryOf(file));
    if (!folder.valid()) {
        ThrowFileError(errno, file);
    }
    const TFileAt target = FollowLinks(folder.get(), file.filename().string(), file);
    // Qualified to name the function of the outer namespace, not this one's namesake.
    cadrimo::WriteTextFile(file, target, CrLfText(lines));
}

void WriteIncludeFiles(int project, TFileBand band, const TLineSource& source,
                       const std::filesystem::path& dir) {
    TIncludeFolder folder(dir);
    cadrimo::WriteIncludeFiles(*FindProject(project), band, source, folder);
}

} // namespace cadrimo::test_support
