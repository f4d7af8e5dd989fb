#pragma once

#include "calc/timing_set.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace cadrimo::reference {

// The window operations of a run, in the order the run asks for them.
enum class TWindowOp {
    BeginBusyCursor,
    EndBusyCursor,
    ClearTimingFields,
    ShowTimingFields,
    RefreshWindow,
    ShowNotice,
};

struct TWindowEvent {
    TWindowOp op;
    TTimingSet set{};    // ShowTimingFields
    bool withT4 = false; // ShowTimingFields
    std::string text;    // ShowNotice
};

// An operation without arguments.
inline TWindowEvent Op(TWindowOp op) {
    return {op, {}, false, {}};
}

// What a run leaves behind.
struct TRunRecord {
    std::vector<TWindowEvent> events;
    std::optional<std::string> error; // the text of the TCalcError that ended the run
    // The option (cadrimo-calc's, without "--") of the field that error or the input notice
    // that ended the run comes from; empty where it comes from none or from several.
    std::string input;
    std::map<std::string, std::string> files; // the output directory afterwards: name -> bytes
};

} // namespace cadrimo::reference
