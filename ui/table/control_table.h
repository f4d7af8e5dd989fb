#pragma once

#include "calc/version.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace cadrimo::ui {

// The control names say their kind: `lbl` a label, `cmb` the project selector, `edt` an input
// field whose label is a control of its own, `lbledt` an input field that carries its label, `ledt`
// a result field that carries its label, `btn` a button. `ledtT1` and `lbledtDivide` are both of
// the kind LabeledEdit; their prefixes tell a result from an input. Default names (`Label1`..
// `Label5`, `Panel1`) are controls that no code touches.

// The window's frame and panel. The client area is what a 435 x 366 window keeps inside a
// classic 4 px frame with a 19 px caption; the desktop adds its own frame around it.
inline constexpr std::string_view kCaption = "Cadrimo for LED and LCD Projects";
inline constexpr int kOuterWidth = 435;
inline constexpr int kOuterHeight = 366;
inline constexpr int kClientWidth = 427;
inline constexpr int kClientHeight = 339;
inline constexpr std::string_view kPanelName = "Panel1";
inline constexpr int kPanelWidth = 425;
inline constexpr int kPanelHeight = 337;

// Font heights in pixels: everything but the buttons uses the plain height.
inline constexpr int kFontPx = 11;
inline constexpr int kButtonFontPx = 12;
inline constexpr int kListItemHeight = 13;

enum class TControlKind { Label, ComboBox, Edit, LabeledEdit, Button };

// Where an edit's own label sits: left of it with a 15 px gap, or 3 px above it.
enum class TLabelSide { None, Left, Above };
inline constexpr int kLabelSpacingLeft = 15;
inline constexpr int kLabelSpacingAbove = 3;
inline constexpr int kEditLabelHeight = 13;

inline constexpr int kNoTab = -1;

struct TControlRow {
    std::string_view name;
    TControlKind kind;
    int left, top, width, height;
    std::string_view text;
    bool bold;
    int fontPx;
    int tabOrder; // kNoTab: not reached by Tab
    // Labeled edits only: the label's text, side, width and weight.
    std::string_view labelText = {};
    TLabelSide labelSide = TLabelSide::None;
    int labelWidth = 0;
    bool labelBold = false;
};

// Every control on Panel1; places are relative to the panel. cmbSelect gets its entries from
// the project table.
constexpr std::array<TControlRow, 26> ControlRows() {
    using K = TControlKind;
    using S = TLabelSide;
    // clang-format off
    return {{
//    name            kind            left  top     w   h  text                           bold   font           tab      label               side       w     bold
    {"lblSelect",     K::Label,          8,   8,  137, 13, "Project / timing formula:",   true,  kFontPx,       kNoTab},
    {"Label5",        K::Label,        328,   8,   86, 13, "Version 20081215",            false, kFontPx,       kNoTab},
    {"cmbSelect",     K::ComboBox,       8,  24,  409, 21, "",                            false, kFontPx,       3},
    {"lblXtal",       K::Label,        128,  52,   64, 13, "Xtal [MHz]:",                 true,  kFontPx,       kNoTab},
    {"lblIF",         K::Label,        232,  52,   53, 13, "IF [MHz]:",                   true,  kFontPx,       kNoTab},
    {"edtXtal",       K::Edit,         128,  72,   89, 21, "10",                          false, kFontPx,       9},
    {"edtIF",         K::Edit,         232,  72,   89, 21, "10",                          false, kFontPx,       6},
    {"lblObserved",   K::Label,        128, 100,   59, 13, "Observed:",                   true,  kFontPx,       kNoTab},
    {"lblExpected",   K::Label,        232, 100,   58, 13, "Expected:",                   true,  kFontPx,       kNoTab},
    {"Label3",        K::Label,         88, 124,   29, 13, "VHF:",                        true,  kFontPx,       kNoTab},
    {"edtObserved",   K::Edit,         128, 120,   89, 21, "1000000",                     false, kFontPx,       7},
    {"edtExpected",   K::Edit,         232, 120,   89, 21, "1000000",                     false, kFontPx,       4},
    {"Label2",        K::Label,        128, 148,   59, 13, "Observed:",                   true,  kFontPx,       kNoTab},
    {"Label1",        K::Label,        232, 148,   58, 13, "Expected:",                   true,  kFontPx,       kNoTab},
    {"Label4",        K::Label,         88, 172,   30, 13, "UHF:",                        true,  kFontPx,       kNoTab},
    {"edtObservedU",  K::Edit,         128, 168,   89, 21, "1000000",                     false, kFontPx,       8},
    {"edtExpectedU",  K::Edit,         232, 168,   89, 21, "1000000",                     false, kFontPx,       5},
    {"lbledtDivide",  K::LabeledEdit,  232, 200,   89, 21, "1",                           false, kFontPx,       10,     "Predivider ratio:", S::Left,  73,    false},
    {"lblResult",     K::Label,        136, 232,  108, 13, "Timing parameters:",          true,  kFontPx,       kNoTab},
    {"ledtT1",        K::LabeledEdit,   48, 264,   65, 21, "",                            true,  kFontPx,       11,     "T1:",               S::Above, 20,    true},
    {"ledtT2",        K::LabeledEdit,  120, 264,   65, 21, "",                            true,  kFontPx,       0,      "T2:",               S::Above, 20,    true},
    {"ledtT3",        K::LabeledEdit,  192, 264,   65, 21, "",                            true,  kFontPx,       12,     "T3:",               S::Above, 20,    true},
    {"ledtT4",        K::LabeledEdit,  264, 264,   65, 21, "",                            true,  kFontPx,       13,     "T4:",               S::Above, 20,    true},
    {"ledtZ",         K::LabeledEdit,  336, 264,   65, 21, "",                            true,  kFontPx,       14,     "Z:",                S::Above, 13,    true},
    {"btnCalculate",  K::Button,       120, 296,  105, 25, "&Calculate",                  true,  kButtonFontPx, 1},
    {"btnClose",      K::Button,       232, 296,  105, 25, "Cl&ose",                      true,  kButtonFontPx, 2},
    }};
    // clang-format on
}
inline constexpr std::array<TControlRow, 26> kControls = ControlRows();

constexpr const TControlRow* FindControl(std::string_view name) {
    for (const TControlRow& row : kControls) {
        if (row.name == name) {
            return &row;
        }
    }
    return nullptr;
}

// What a screen reader says for a control, the short explanation a first-time user gets (the
// window's tooltip, the page's description) and, for some inputs, the access key (Alt+key) that
// their label underlines at the first occurrence of that letter. Buttons take their access keys
// from the & in their texts.
struct TControlHelp {
    std::string_view control;
    std::string_view name;
    std::string_view explanation;
    char accessKey = '\0';
    std::string_view label = {}; // the label that carries the access key and names the control
};

// clang-format off
inline constexpr std::array<TControlHelp, 15> kControlHelp{{
    {"cmbSelect",    "Project / timing formula", "The firmware project whose timing loop is calculated; choosing one also sets its predivider ratio.", 'P', "lblSelect"},
    {"edtXtal",      "Xtal [MHz]",       "The frequency of the crystal that clocks the counter, in MHz (0.5 to 20).", 'X', "lblXtal"},
    {"edtIF",        "IF [MHz]",         "The receiver's intermediate frequency in MHz, which the display adds or subtracts (0 for none).", 'I', "lblIF"},
    {"edtObserved",  "VHF Observed",     "What the counter showed for a known VHF signal; keep it equal to VHF Expected until you calibrate."},
    {"edtExpected",  "VHF Expected",     "The true frequency of that VHF signal, in the same unit as VHF Observed."},
    {"edtObservedU", "UHF Observed",     "What the counter showed for a known UHF signal (second band of the VHF_UHF projects)."},
    {"edtExpectedU", "UHF Expected",     "The true frequency of that UHF signal, in the same unit as UHF Observed."},
    {"lbledtDivide", "Predivider ratio", "The division ratio of the prescaler in front of the counter, a whole number (1 when there is none).", 'R', "lbledtDivide"},
    {"ledtT1",       "T1",               "Loop constant T1 of the timing loop, found by Calculate."},
    {"ledtT2",       "T2",               "Loop constant T2 of the timing loop, found by Calculate."},
    {"ledtT3",       "T3",               "Loop constant T3 of the timing loop, found by Calculate."},
    {"ledtT4",       "T4",               "Loop constant T4 of the timing loop, found by Calculate for LCD projects only."},
    {"ledtZ",        "Z",                "How many single-cycle nop instructions the loop needs besides T1 to T4, found by Calculate."},
    {"btnCalculate", "Calculate",        "Finds T1 to T4 and Z for these inputs and writes the include files into the folder."},
    {"btnClose",     "Close",            "Ends the program."},
}};
// clang-format on

// The index of the help row of `control`; kControlHelp.size() when it has none.
constexpr std::size_t HelpRow(std::string_view control) {
    std::size_t row = 0;
    while (row < kControlHelp.size() && kControlHelp[row].control != control) {
        ++row;
    }
    return row;
}

// The help row of `control`; null when it has none.
constexpr const TControlHelp* FindHelp(std::string_view control) {
    const std::size_t row = HelpRow(control);
    return row < kControlHelp.size() ? &kControlHelp[row] : nullptr;
}

// Whether `control` has a help row with a name and an explanation. It compares no addresses:
// GCC does not take a comparison of an address with null as constant under the sanitizers.
constexpr bool IsExplained(std::string_view control) {
    const std::size_t row = HelpRow(control);
    return row < kControlHelp.size() && !kControlHelp[row].name.empty() &&
           !kControlHelp[row].explanation.empty();
}

// Every input and button has its name and explanation, so that no control can be added
// without them.
constexpr bool EveryInputIsExplained() {
    for (const TControlRow& row : kControls) {
        if (row.kind != TControlKind::Label && !IsExplained(row.name)) {
            return false;
        }
    }
    return true;
}
static_assert(EveryInputIsExplained());

// The inputs' access keys differ from each other and from the buttons' (C, O), and leave F, D
// and E to the browser, which keeps them for its own menus and address bar.
constexpr bool AccessKeysAreFree() {
    constexpr std::string_view taken = "CODEF";
    for (const TControlHelp& help : kControlHelp) {
        if (help.accessKey == '\0') {
            continue;
        }
        if (taken.find(help.accessKey) != std::string_view::npos) {
            return false;
        }
        for (const TControlHelp& other : kControlHelp) {
            if (&other != &help && other.accessKey == help.accessKey) {
                return false;
            }
        }
    }
    return true;
}
static_assert(AccessKeysAreFree());

// Label5 shows the version of the formulas and file formats.
static_assert(FindControl("Label5")->text.starts_with("Version ") &&
              FindControl("Label5")->text.substr(8) == std::string_view(kVersion));

// Every tab stop 0 to 14 is taken exactly once, so Tab walks the controls in one chain.
constexpr bool TabOrdersAreAChain() {
    int stops = 0;
    for (const TControlRow& row : kControls) {
        if (row.tabOrder == kNoTab) {
            continue;
        }
        ++stops;
        for (const TControlRow& other : kControls) {
            if (&other != &row && other.tabOrder == row.tabOrder) {
                return false;
            }
        }
    }
    for (const TControlRow& row : kControls) {
        if (row.tabOrder >= stops) {
            return false;
        }
    }
    return true;
}
static_assert(TabOrdersAreAChain());

// The label of a labeled edit, placed as its side says.
struct TLabelRect {
    int left, top, width, height;
};
constexpr TLabelRect EditLabelRect(const TControlRow& row) {
    if (row.labelSide == TLabelSide::Left) {
        return {row.left - kLabelSpacingLeft - row.labelWidth,
                row.top + (row.height - kEditLabelHeight) / 2, row.labelWidth, kEditLabelHeight};
    }
    return {row.left, row.top - kLabelSpacingAbove - kEditLabelHeight, row.labelWidth,
            kEditLabelHeight};
}

} // namespace cadrimo::ui
