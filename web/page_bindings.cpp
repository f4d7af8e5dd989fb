// What the page builds itself from: the window's control table and the project table, so that
// the page and the window cannot disagree.
#include "calc/project_table.h"
#include "ui/table/control_table.h"

#include <emscripten/bind.h>

#include <string>

namespace cadrimo::web {

namespace {

using emscripten::val;

std::string Text(std::string_view text) {
    return std::string(text);
}

const char* KindName(ui::TControlKind kind) {
    switch (kind) {
    case ui::TControlKind::Label:
        return "label";
    case ui::TControlKind::ComboBox:
        return "combo";
    case ui::TControlKind::Edit:
        return "edit";
    case ui::TControlKind::LabeledEdit:
        return "labeledEdit";
    case ui::TControlKind::Button:
        return "button";
    }
    return "";
}

val Rect(int left, int top, int width, int height) {
    val rect = val::object();
    rect.set("left", left);
    rect.set("top", top);
    rect.set("width", width);
    rect.set("height", height);
    return rect;
}

val Window() {
    val window = val::object();
    window.set("caption", Text(ui::kCaption));
    window.set("outerWidth", ui::kOuterWidth);
    window.set("outerHeight", ui::kOuterHeight);
    window.set("clientWidth", ui::kClientWidth);
    window.set("clientHeight", ui::kClientHeight);
    window.set("panelName", Text(ui::kPanelName));
    window.set("panelWidth", ui::kPanelWidth);
    window.set("panelHeight", ui::kPanelHeight);
    window.set("listItemHeight", ui::kListItemHeight);
    return window;
}

// The name a screen reader says, the explanation, and the access key with the label that shows it.
val Help(const ui::TControlHelp& help) {
    val result = val::object();
    result.set("name", Text(help.name));
    result.set("explanation", Text(help.explanation));
    result.set("accessKey",
               help.accessKey == '\0' ? std::string() : std::string(1, help.accessKey));
    result.set("label", Text(help.label));
    return result;
}

val Controls() {
    val controls = val::array();
    for (const ui::TControlRow& row : ui::kControls) {
        val control = Rect(row.left, row.top, row.width, row.height);
        control.set("name", Text(row.name));
        control.set("kind", std::string(KindName(row.kind)));
        control.set("text", Text(row.text));
        control.set("bold", row.bold);
        control.set("fontPx", row.fontPx);
        control.set("tabOrder", row.tabOrder); // -1: no tab stop
        if (row.kind == ui::TControlKind::LabeledEdit) {
            const ui::TLabelRect place = ui::EditLabelRect(row);
            val label = Rect(place.left, place.top, place.width, place.height);
            label.set("text", Text(row.labelText));
            label.set("bold", row.labelBold);
            control.set("label", label);
        }
        if (const ui::TControlHelp* help = ui::FindHelp(row.name)) {
            control.set("help", Help(*help));
        }
        controls.call<void>("push", control);
    }
    return controls;
}

val ProjectLabels() {
    val labels = val::array();
    for (const TProjectInfo& row : ProjectTable()) {
        labels.call<void>("push", Text(row.label));
    }
    return labels;
}

std::string PredividerText(int index) {
    return Text(PredividerTextFor(index));
}

} // namespace

EMSCRIPTEN_BINDINGS(cadrimo_page) {
    emscripten::function("window", &Window);
    emscripten::function("controls", &Controls);
    emscripten::function("projectLabels", &ProjectLabels);
    emscripten::function("predividerTextFor", &PredividerText);
}

} // namespace cadrimo::web
