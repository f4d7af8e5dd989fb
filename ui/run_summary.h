#pragma once

#include <QString>

#include <cstddef>
#include <utility>
#include <vector>

namespace cadrimo::ui {

// A result field as the summary names it: its name (T1) and its text.
using TNamedResult = std::pair<QString, QString>;

// What a run came to, in the words of the page's live region: "T1=11 T2=10 T3=240 T4=203 Z=8,
// 3 files written". Empty results are left out; with none it is the files alone.
QString RunSummary(const std::vector<TNamedResult>& results, std::size_t filesWritten);

} // namespace cadrimo::ui
