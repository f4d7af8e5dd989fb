#pragma once

#include "ui/table/control_table.h"

#include <string>
#include <vector>

namespace cadrimo::win32 {

// One child window of the form: a control of the table, or the own label of a labeled edit.
struct TPlacedWindow {
    const ui::TControlRow* row;
    bool ownLabel;
    int id;
    int left, top, width, height; // at 96 DPI, within the panel, which fills the client area
};

// The children in the order the form creates them, which the dialog manager takes for the tab
// order: each tab stop in the table's order, right after its label (Windows names a control
// and sends a label's mnemonic by what stands before it), then the other labels.
std::vector<TPlacedWindow> CreationOrder();

// The label a control's own name and mnemonic come from: a labeled edit's own, or the label
// standing right above it at the same left; null where there is none.
const ui::TControlRow* LabelAbove(const ui::TControlRow& control);

// The control ids: a table row's, and its own label's.
int ControlId(const ui::TControlRow& row);
int OwnLabelId(const ui::TControlRow& row);

// The text a label shows, its access key marked where the help table gives it one.
std::string LabelText(const ui::TControlRow& row, bool ownLabel);

// A length at 96 DPI as `dpi` makes it.
int Scaled(int length, int dpi);

} // namespace cadrimo::win32
