/*
 * Lets a test call one of the program's writers on a plain path. The text file helper opens the
 * folder and follows the links itself, while the others wrap the directory in a TIncludeFolder
 * that lives for one call.
 */
#include "support/single_writes.h"

#include "output/include_files.h"
#include "output/include_folder.h"
#include "output/text_file.h"

#include <cerrno>

namespace cadrimo::test_support {

void WriteTextFile(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    const TFd folder = WalkToFolder(DirectoryOf(file));
    if (!folder.valid()) {
        // errno is still that of the failed walk here, so no other call may come between the walk
        // and this line.
        ThrowFileError(errno, file);
    }
    const TFileAt target = FollowLinks(folder.get(), file.filename().string(), file);
    cadrimo::WriteTextFile(file, target, CrLfText(lines));
}

void WriteIfTable(double ifMHz, TIfUnit unit, const std::filesystem::path& dir) {
    TIncludeFolder folder(dir);
    // The qualified name picks the program's own writer, not this helper of the same name.
    cadrimo::WriteIfTable(ifMHz, unit, folder);
}

void WriteLedTimingFiles(const TTimingSet& set, bool twoBand, const std::filesystem::path& dir) {
    TIncludeFolder folder(dir);
    cadrimo::WriteLedTimingFiles(set, twoBand, folder);
}

void WriteSecondBandFile(const TTimingSet& set, const std::filesystem::path& dir) {
    TIncludeFolder folder(dir);
    cadrimo::WriteSecondBandFile(set, folder);
}

void WriteLcdTimingFiles(const TTimingSet& set, const std::filesystem::path& dir) {
    TIncludeFolder folder(dir);
    cadrimo::WriteLcdTimingFiles(set, folder);
}

} // namespace cadrimo::test_support
