/*
 * Turns the control table into the list of child windows the form creates, with their ids, places
 * and label texts. CreationOrder walks the tab stops in order and puts each one's labels right
 * before it, asking LabelAbove for the visible label and the help table whether a hidden name
 * label is needed. The ids come from a row's position in the table, so the functions that give
 * them need a reference to the table's own element. No state is kept between calls, and lengths
 * stay at 96 DPI until Scaled converts them.
 */
#include "ui/win32/layout.h"

#include <algorithm>
#include <cctype>

namespace cadrimo::win32 {

namespace {

using ui::kControls;
using ui::TControlKind;
using ui::TControlRow;

// A label ends this close above the control it names.
constexpr int kLabelGap = 8;

// The three id ranges stay apart while the table has at most 50 rows: the row at index 50 would
// get own label id 250, which is the name label id of the row at index 0.
constexpr int kFirstControlId = 100;
constexpr int kFirstOwnLabelId = 200;
constexpr int kFirstNameLabelId = 250;

// Pointer arithmetic within kControls: the index of a copied row would be meaningless.
int RowIndex(const TControlRow& row) {
    return static_cast<int>(&row - kControls.data());
}

TPlacedWindow Placed(const TControlRow& row) {
    return {&row, false, ControlId(row), row.left, row.top, row.width, row.height};
}

TPlacedWindow PlacedOwnLabel(const TControlRow& row) {
    const ui::TLabelRect place = ui::EditLabelRect(row);
    return {&row, true, OwnLabelId(row), place.left, place.top, place.width, place.height};
}

// Takes the control's own rectangle; being hidden, it covers nothing.
TPlacedWindow PlacedNameLabel(const TControlRow& row) {
    return {&row, false, NameLabelId(row), row.left, row.top, row.width, row.height, true};
}

// Whether the label the user sees before `control`, if any, names it otherwise than the help
// table does. A button is named by its own text.
bool NeedsNameLabel(const TControlRow& control) {
    if (control.kind == TControlKind::Button) {
        return false;
    }
    const ui::TControlHelp* help = ui::FindHelp(control.name);
    const TControlRow* label = LabelAbove(control);
    // A labeled edit carries its label in its own row; other controls depend on a separate label
    // above. With neither, the shown name is empty, and a non-empty help name then asks for a name
    // label.
    const std::string_view shown = control.kind == TControlKind::LabeledEdit ? control.labelText
                                   : label != nullptr                        ? label->text
                                                                             : std::string_view{};
    return help != nullptr && NameFromLabel(shown) != help->name;
}

std::vector<const TControlRow*> TabStops() {
    std::vector<const TControlRow*> stops;
    for (const TControlRow& row : kControls) {
        if (row.tabOrder != ui::kNoTab) {
            stops.push_back(&row);
        }
    }
    // The sort is not stable, so tab stops need distinct tabOrder values to have a fixed order.
    std::sort(stops.begin(), stops.end(),
              [](const TControlRow* a, const TControlRow* b) { return a->tabOrder < b->tabOrder; });
    return stops;
}

// "Xtal [MHz]:" with the key X becomes "&Xtal [MHz]:", the key's first occurrence in any case.
std::string WithAccessKey(std::string_view text, char key) {
    // The cast matters: std::tolower is undefined for negative values, which bytes of UTF-8 text
    // can be where char is signed.
    const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    const auto at =
        std::find_if(text.begin(), text.end(), [&](char c) { return lower(c) == lower(key); });
    std::string marked(text.begin(), at);
    // A key that does not occur leaves the text unmarked.
    if (at != text.end()) {
        marked += '&';
    }
    marked.append(at, text.end());
    return marked;
}

} // namespace

int ControlId(const TControlRow& row) {
    return kFirstControlId + RowIndex(row);
}

int OwnLabelId(const TControlRow& row) {
    return kFirstOwnLabelId + RowIndex(row);
}

int NameLabelId(const TControlRow& row) {
    return kFirstNameLabelId + RowIndex(row);
}

std::string NameFromLabel(std::string_view text) {
    std::string name;
    for (const char c : text) {
        if (c != '&') {
            name += c;
        }
    }
    return name;
}

// Adding 48, half of 96, before the integer division does the rounding: 10 at 120 DPI is 12.5,
// computed as 1248 / 96 = 13.
int Scaled(int length, int dpi) {
    // Rounded to the nearest pixel, halves away from zero, as MulDiv does.
    return (length * dpi + 48) / 96;
}

// The first match in table order wins. A label at top 20 with height 16 ends at 36, so it names a
// control at top 40 (gap 4) but not one at 45 (gap 9). A negative gap means the label overlaps the
// control or lies below it.
const TControlRow* LabelAbove(const TControlRow& control) {
    for (const TControlRow& row : kControls) {
        const int gap = control.top - (row.top + row.height);
        if (row.kind == TControlKind::Label && row.left == control.left && gap >= 0 &&
            gap <= kLabelGap) {
            return &row;
        }
    }
    return nullptr;
}

std::vector<TPlacedWindow> CreationOrder() {
    std::vector<TPlacedWindow> order;
    std::vector<const TControlRow*> placedLabels;
    for (const TControlRow* stop : TabStops()) {
        if (stop->kind == TControlKind::LabeledEdit) {
            order.push_back(PlacedOwnLabel(*stop));
        } else if (const TControlRow* label = LabelAbove(*stop)) {
            order.push_back(Placed(*label));
            // Remembered so that the last loop does not create this label a second time.
            placedLabels.push_back(label);
        }
        // Goes between the visible label and the control, as the static nearest before the control
        // gives the name.
        if (NeedsNameLabel(*stop)) {
            order.push_back(PlacedNameLabel(*stop));
        }
        order.push_back(Placed(*stop));
    }
    // Only labels are added here: a row of another kind without a tab stop gets no window.
    for (const TControlRow& row : kControls) {
        if (row.kind == TControlKind::Label &&
            std::find(placedLabels.begin(), placedLabels.end(), &row) == placedLabels.end()) {
            order.push_back(Placed(row));
        }
    }
    return order;
}

std::string LabelText(const TControlRow& row, bool ownLabel) {
    const std::string_view text = ownLabel ? row.labelText : row.text;
    // A label's mnemonic names the control its help row is about.
    for (const ui::TControlHelp& help : ui::kControlHelp) {
        // An own label shares its row with the edit and is found by the control's name; a separate
        // label is found by the label name in the help row.
        const bool names = ownLabel ? help.control == row.name : help.label == row.name;
        if (names && help.accessKey != '\0') {
            return WithAccessKey(text, help.accessKey);
        }
    }
    return std::string(text);
}

} // namespace cadrimo::win32
