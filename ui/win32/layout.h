#pragma once

#include "ui/table/control_table.h"

#include <string>
#include <vector>

namespace cadrimo::win32 {

// One child window of the form: a control of the table, the own label of a labeled edit, or a
// control's name label: hidden, right before the control, carrying the help table's name where
// the label the user sees says other ("Observed:" for "VHF Observed", "T1:" for "T1"), since
// Windows names a control from the static that precedes it, shown or not.
struct TPlacedWindow {
    const ui::TControlRow* row;
    bool ownLabel;
    int id;
    int left, top, width, height; // at 96 DPI, within the panel, which fills the client area
    bool nameLabel = false;
};

// The children in the order the form creates them, which the dialog manager takes for the tab
// order: each tab stop in the table's order, after its label (a label's mnemonic goes to the
// next tab stop) and its name label where it has one (Windows names a control by the static
// right before it), then the other labels.
std::vector<TPlacedWindow> CreationOrder();

// The label a control's own name and mnemonic come from: a labeled edit's own, or the label
// standing right above it at the same left; null where there is none.
const ui::TControlRow* LabelAbove(const ui::TControlRow& control);

// The control ids: a table row's, its own label's and its name label's.
int ControlId(const ui::TControlRow& row);
int OwnLabelId(const ui::TControlRow& row);
int NameLabelId(const ui::TControlRow& row);

// The name Windows gives a control from a label's text: the text without the access key's mark
// (a closing colon stays).
std::string NameFromLabel(std::string_view text);

// The text a label shows, its access key marked where the help table gives it one.
std::string LabelText(const ui::TControlRow& row, bool ownLabel);

// A length at 96 DPI as `dpi` makes it.
int Scaled(int length, int dpi);

} // namespace cadrimo::win32
