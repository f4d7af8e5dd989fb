#pragma once

#include "output/existing_file.h"

#include <filesystem>

namespace cadrimo {

struct TFileAt;

// How an include file's new bytes take the old file's place.
enum class TWriteWay {
    Create,  // there is no file yet: a new one
    Replace, // a new file with the old one's rights, renamed over it
    InPlace, // the new bytes over the old ones
};

// What a write learns of the folder before it decides: whether it takes a new file beside the
// old one, and whether that file would allow exactly what the old one does. The writer finds out
// by trying (WriteTextFile makes the new file and carries the rights over); a dry run predicts
// it without writing anything (TPredictedReplacement).
class TReplacementProbe {
public:
    virtual ~TReplacementProbe() = default;
    // How the old file is opened: for writing, or only to judge a write.
    virtual TFileAccess OldFileAccess() const = 0;
    // 0 once the new file is (or could be) ready beside `old` in the folder of `target`; else
    // the errno of creating it.
    virtual int MakeReplacement(const TFileAt& target, const TExistingFile& old) = 0;
    // Whether that new file allows what the existing file `old` does, no more and no less.
    virtual bool RightsKept(const TExistingFile& old) = 0;
};

// What a write found out, the facts DecideWrite decides on.
struct TWriteFacts {
    bool exists = false;   // there is an old file, one a write may change
    bool readable = false; // its old bytes can be read, and so put back
    bool busy = false;     // a running program: it can be replaced, not written in place
    int createError = 0;   // 0 where the folder takes the new file, else errno
    bool rightsKept = false;
    // A sticky folder keeps the user from replacing the old file: it is another user's, in a
    // folder the user does not own (a rename over it fails).
    bool keptBySticky = false;
    // That folder is a team's (sticky but not world-writable) and the old file has one name.
    bool teamFile = false;
};

// The way to write, or (error != 0) the errno the write fails with.
struct TWriteDecision {
    TWriteWay way = TWriteWay::Create;
    int error = 0;
};

// The error of a new include file in an append-only folder (chattr +a), where an old one would
// be written in place.
inline constexpr const char* kAppendOnlyFolder =
    "the folder is append-only: no new file can be put in place";

// A new file where there is none; else the replacement, which keeps the file whole, where the
// folder takes it and it keeps the rights; else the old file in place, but only where its old
// bytes can be put back after a failure ("File access denied" otherwise). A file a sticky folder
// keeps from being replaced is written in place only where it is another member's in a team's
// folder, never in one anyone may write, nor through a second name of it.
TWriteDecision DecideWrite(const TWriteFacts& facts);

struct TWritePlan {
    TWriteWay way = TWriteWay::Create;
    TExistingFile old; // opened as `probe` asked; none for Create
};

// The one decision on whether and how the include file `file`, which lies where `target`
// (FollowLinks) says, can be written: the old file is judged as OpenExistingFile judges it, the
// probe says what the folder takes (an append-only folder takes no replacement, and the probe is
// not asked), and DecideWrite decides. The writer calls it before it puts
// any byte into the file, and a dry run calls it alone. Throws TCalcError naming `file` with the
// error the write fails with.
TWritePlan PlanWrite(const std::filesystem::path& file, const TFileAt& target,
                     TReplacementProbe& probe);

// A dry run's probe: predicts by the kernel's rules what the writer would find out by trying,
// and creates and changes nothing. Where it can be wrong: see PlanWriteWithoutWriting.
class TPredictedReplacement : public TReplacementProbe {
public:
    TFileAccess OldFileAccess() const override { return TFileAccess::JudgeWrite; }
    // The folder's write and search permission for the effective user (faccessat, AT_EACCESS),
    // which also says EROFS on a read-only mount.
    int MakeReplacement(const TFileAt& target, const TExistingFile& old) override;
    // What CarryOverRights would give the new file, judged as it judges its result.
    bool RightsKept(const TExistingFile& old) override;
};

// PlanWrite with the predicted probe: the error a write of `file` would fail with, thrown, and
// nothing written. It cannot know what only writing shows: a full disk or quota, a file-size
// limit, an I/O error, a security module's or a network file system's refusal of a new file that
// its access check allowed, a file system that refuses an access ACL, or changes to the folder
// between the dry run and the write.
void PlanWriteWithoutWriting(const std::filesystem::path& file, const TFileAt& target);

} // namespace cadrimo
