#include "output/write_plan.h"

#include "calc/calc_error.h"
#include "output/file_error.h"
#include "output/link_rules.h"
#include "output/posix/append_only.h"
#include "output/posix/file_rights.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace cadrimo {

namespace {

// What a sticky folder allows: another user's file there may be replaced only by the folder's
// owner or a user privileged to, as the kernel's rename decides.
void JudgeSticky(int folder, const struct stat& old, TWriteFacts& facts) {
    struct stat dir {};
    if (::fstat(folder, &dir) != 0 || (dir.st_mode & S_ISVTX) == 0) {
        return;
    }
    const uid_t self = ::geteuid();
    facts.keptBySticky = old.st_uid != self && dir.st_uid != self && !MayOverrideStickyFolders();
    facts.teamFile = (dir.st_mode & S_IWOTH) == 0 && old.st_nlink == 1;
}

} // namespace

TWriteDecision DecideWrite(const TWriteFacts& facts) {
    if (!facts.exists) {
        return {TWriteWay::Create, facts.createError};
    }
    if (facts.keptBySticky) {
        return {TWriteWay::InPlace, facts.teamFile && facts.readable ? 0 : EACCES};
    }
    if (facts.createError == 0 && facts.rightsKept) {
        return {TWriteWay::Replace, 0};
    }
    // A folder that refuses new files leaves the file itself to be written; any other failure
    // to create one is the write's error.
    const bool refused = facts.createError == EACCES || facts.createError == EPERM;
    if (facts.createError != 0 && !refused) {
        return {TWriteWay::InPlace, facts.createError};
    }
    if (facts.busy) {
        return {TWriteWay::InPlace, ETXTBSY};
    }
    return {TWriteWay::InPlace, facts.readable ? 0 : EACCES};
}

TWritePlan PlanWrite(const std::filesystem::path& file, const TFileAt& target,
                     TReplacementProbe& probe) {
    TWritePlan plan;
    plan.old = OpenExistingFile(file, target, probe.OldFileAccess());
    TWriteFacts facts;
    facts.exists = plan.old.Exists();
    facts.readable = plan.old.readable;
    facts.busy = plan.old.busy;
    if (facts.exists) {
        JudgeSticky(target.folder.get(), plan.old.st, facts);
    }
    // An append-only folder takes new files but lets none be renamed over another or removed:
    // a replacement could never be put in place, nor a failed one cleared away.
    const bool appendOnly = AppendOnly(target.folder.get());
    // No new file where it could not take the old one's place.
    if (!facts.keptBySticky) {
        facts.createError = appendOnly ? EPERM : probe.MakeReplacement(target, plan.old);
        facts.rightsKept = facts.exists && facts.createError == 0 && probe.RightsKept(plan.old);
    }
    const TWriteDecision decision = DecideWrite(facts);
    if (decision.error != 0 && appendOnly && decision.way == TWriteWay::Create) {
        throw TCalcError(kAppendOnlyFolder, file.string());
    }
    if (decision.error != 0) {
        ThrowFileError(decision.error, file);
    }
    plan.way = decision.way;
    return plan;
}

int TPredictedReplacement::MakeReplacement(const TFileAt& target, const TExistingFile&) {
    return ::faccessat(target.folder.get(), ".", W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

bool TPredictedReplacement::RightsKept(const TExistingFile& old) {
    return PredictRightsKept(old.fd.get(), old.st);
}

void PlanWriteWithoutWriting(const std::filesystem::path& file, const TFileAt& target) {
    TPredictedReplacement probe;
    static_cast<void>(PlanWrite(file, target, probe));
}

} // namespace cadrimo
