#pragma once

class QAccessibleInterface;
class QLineEdit;

namespace cadrimo::ui {

// A line edit as screen readers read it: as Qt's own, with its text, caret, selection and
// editing, but with the whole text as one run of the default attributes. Qt 6.4 reports a run
// of no characters at every offset, and Orca 43 builds the line from the runs: it says the
// text without its last character ("100000" for 1000000).
QAccessibleInterface* MakeLineEditAccessible(QLineEdit* edit);

} // namespace cadrimo::ui
