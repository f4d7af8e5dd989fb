#pragma once

#include "calc/run/calc_request.h"
#include "calc/run/request_fields.h"
#include "calc/run/window_operations.h"
#include "calc/target_figures.h"
#include "calc/timing_set.h"
#include "output/include_folder.h"

#include <filesystem>
#include <vector>

namespace cadrimo {

struct TProjectInfo;

enum class TBandResult { Solved, NotFound };

// How a run that raised no error ended.
struct TRunOutcome {
    // The run stopped at an input notice (a check, no project, an implausible ratio).
    bool endedOnInputNotice = false;
    // The field that notice is about, where it is about one; null otherwise.
    const TRequestField* noticeInput = nullptr;
    // The searched bands in order: the first, then the second of a two-band project.
    std::vector<TBandResult> bands;
    // Each searched band's target, found or not, in the order of `bands`.
    std::vector<TBandTarget> targets;
    // The constants of each solved band, in the order of `bands`.
    std::vector<TTimingSet> solvedSets;
    // The project whose bands were searched; null for a run that searched none.
    const TProjectInfo* project = nullptr;
    // Every include file the run made, in order: written, or compared or recorded in their
    // stead (see TFolderMode).
    std::vector<TFileReport> files;

    bool AllBandsSolved() const;
};

// How long a run holds the lock on its folder. A front end whose notices wait for nobody holds
// it from the first include file to the end of the run; one whose notices wait for the user
// must not stall other runs meanwhile and holds it over each group of writes between notices.
enum class TFolderLocking { WholeRun, BetweenNotices };

// What the Calculate button does: checks and reads the request, writes the IF table, searches
// each band, shows and writes the results and tells the outcome through `window`. Bad input ends
// the run with a notice; errors leave it as TCalcError, which names the field it comes from
// (Input()) where it comes from one. The include files go into `dir` (empty:
// the current working directory), or are compared with the files there or only recorded, as
// `mode` says. The busy cursor is restored on every way out.
TRunOutcome RunCalculation(const TCalcRequest& request, TWindowOperations& window,
                           const std::filesystem::path& dir = {},
                           TFolderLocking locking = TFolderLocking::WholeRun,
                           TFolderMode mode = TFolderMode::Write);

} // namespace cadrimo
