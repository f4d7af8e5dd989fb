/*
 * Turns the program's built-in tables into one JSON document. Each table has a helper that walks
 * its rows in order and returns an array, and TablesDocument puts the four arrays under their
 * keys. The ordered JSON type keeps keys as inserted, so the order of the initializers below is
 * the order in the output. Nothing is kept between calls.
 */
#include "tools/table_dump.h"

#include "calc/project_table.h"
#include "output/include_file_table.h"
#include "ui/table/control_table.h"

#include <string_view>

namespace cadrimo {

namespace {

using nlohmann::ordered_json;

// The names of the files a run may write, in the order the writer knows them.
ordered_json IncludeFileNames() {
    ordered_json names = ordered_json::array();
    for (const char* name : kIncludeFileNames) {
        names.push_back(name);
    }
    return names;
}

ordered_json Projects() {
    ordered_json projects = ordered_json::array();
    for (const TProjectInfo& row : ProjectTable()) {
        // Any family other than Led is written as "lcd", so a further family would need its own
        // case here.
        projects.push_back({{"index", row.index},
                            {"shortName", row.shortName},
                            {"label", row.label},
                            {"family", row.family == TProjectFamily::Led ? "led" : "lcd"}});
    }
    return projects;
}

// The kind as the table spells it.
std::string_view KindName(ui::TControlKind kind) {
    switch (kind) {
    case ui::TControlKind::Label:
        return "Label";
    case ui::TControlKind::ComboBox:
        return "ComboBox";
    case ui::TControlKind::Edit:
        return "Edit";
    case ui::TControlKind::LabeledEdit:
        return "LabeledEdit";
    case ui::TControlKind::Button:
        return "Button";
    }
    // Reached only by a kind without a case above, which then appears as an empty string instead
    // of stopping the dump.
    return "";
}

ordered_json Box(int left, int top, int width, int height) {
    // The JSON library makes an object of a braced list whose elements are all pairs starting with
    // a string.
    return {{"left", left}, {"top", top}, {"width", width}, {"height", height}};
}

ordered_json Control(const ui::TControlRow& row) {
    ordered_json control = {{"name", row.name},
                            {"kind", KindName(row.kind)},
                            {"box", Box(row.left, row.top, row.width, row.height)},
                            {"text", row.text},
                            {"bold", row.bold},
                            {"tabOrder", row.tabOrder}};
    // The "label" key is left out, not set to null, for a control without a side label, so readers
    // must test for it.
    if (row.labelSide != ui::TLabelSide::None) {
        const ui::TLabelRect place = ui::EditLabelRect(row);
        control["label"] = {{"text", row.labelText},
                            {"box", Box(place.left, place.top, place.width, place.height)}};
    }
    return control;
}

ordered_json Controls() {
    ordered_json controls = ordered_json::array();
    for (const ui::TControlRow& row : ui::kControls) {
        controls.push_back(Control(row));
    }
    return controls;
}

ordered_json ControlHelp() {
    ordered_json rows = ordered_json::array();
    for (const ui::TControlHelp& help : ui::kControlHelp) {
        // The length of 1 is needed because a lone char has no terminator: 'C' gives "C", while
        // '\0' gives "".
        const std::string_view key =
            help.accessKey == '\0' ? std::string_view() : std::string_view(&help.accessKey, 1);
        rows.push_back({{"control", help.control},
                        {"name", help.name},
                        {"explanation", help.explanation},
                        {"accessKey", key},
                        {"label", help.label}});
    }
    return rows;
}

} // namespace

ordered_json TablesDocument() {
    return {{"projects", Projects()},
            {"includeFiles", IncludeFileNames()},
            {"controls", Controls()},
            {"controlHelp", ControlHelp()}};
}

} // namespace cadrimo
