#pragma once

namespace cadrimo::ui {

// Thrown out of a run whose window was closed while it waited for its folder: the run ends
// without writing and without a box, and the program ends.
struct TWindowClosed {};

} // namespace cadrimo::ui
