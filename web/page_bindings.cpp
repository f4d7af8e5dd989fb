// What the page is made from: the window's control table and the project table, so that the page
// and the window cannot disagree. The page's build reads them from the module as one JSON text
// and puts the window and what its scripts need of the tables into the HTML: the page takes
// nothing of them from the module at start.
#include "calc/project_table.h"
#include "calc/run/request_fields.h"
#include "ui/table/control_table.h"
#include "ui/table/window_texts.h"
#include "web/page_text.h"

#include <emscripten.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace cadrimo::web {

namespace {

void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c; // UTF-8 as it is
        }
    }
    out += '"';
}

// A JSON object written member by member.
class TJsonObject {
public:
    TJsonObject& Text(std::string_view key, std::string_view text) {
        Key(key);
        AppendQuoted(out_, text);
        return *this;
    }
    TJsonObject& Number(std::string_view key, int number) {
        Key(key);
        out_ += std::to_string(number);
        return *this;
    }
    TJsonObject& Flag(std::string_view key, bool flag) {
        Key(key);
        out_ += flag ? "true" : "false";
        return *this;
    }
    // `json`: a JSON value already written.
    TJsonObject& Value(std::string_view key, std::string_view json) {
        Key(key);
        out_ += json;
        return *this;
    }
    std::string Json() const { return out_ + '}'; }

private:
    void Key(std::string_view key) {
        if (out_.size() > 1) {
            out_ += ',';
        }
        AppendQuoted(out_, key);
        out_ += ':';
    }
    std::string out_ = "{";
};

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

TJsonObject Rect(int left, int top, int width, int height) {
    TJsonObject rect;
    rect.Number("left", left).Number("top", top).Number("width", width).Number("height", height);
    return rect;
}

std::string Window() {
    return TJsonObject()
        .Text("caption", ui::kCaption)
        .Number("outerWidth", ui::kOuterWidth)
        .Number("outerHeight", ui::kOuterHeight)
        .Number("clientWidth", ui::kClientWidth)
        .Number("clientHeight", ui::kClientHeight)
        .Text("panelName", ui::kPanelName)
        .Number("panelWidth", ui::kPanelWidth)
        .Number("panelHeight", ui::kPanelHeight)
        .Number("listItemHeight", ui::kListItemHeight)
        .Json();
}

// The name a screen reader says, the explanation, and the access key with the label that shows it.
std::string Help(const ui::TControlHelp& help) {
    return TJsonObject()
        .Text("name", help.name)
        .Text("explanation", help.explanation)
        .Text("accessKey",
              help.accessKey == '\0' ? std::string_view() : std::string_view(&help.accessKey, 1))
        .Text("label", help.label)
        .Json();
}

std::string Controls() {
    std::string controls = "[";
    for (const ui::TControlRow& row : ui::kControls) {
        TJsonObject control = Rect(row.left, row.top, row.width, row.height);
        control.Text("name", row.name)
            .Text("kind", KindName(row.kind))
            .Text("text", row.text)
            .Flag("bold", row.bold)
            .Number("fontPx", row.fontPx)
            .Number("tabOrder", row.tabOrder); // -1: no tab stop
        if (row.kind == ui::TControlKind::LabeledEdit) {
            const ui::TLabelRect place = ui::EditLabelRect(row);
            control.Value("label", Rect(place.left, place.top, place.width, place.height)
                                       .Text("text", row.labelText)
                                       .Flag("bold", row.labelBold)
                                       .Json());
        }
        if (const ui::TControlHelp* help = ui::FindHelp(row.name)) {
            control.Value("help", Help(*help));
        }
        controls += controls.size() > 1 ? "," : "";
        controls += control.Json();
    }
    return controls + ']';
}

// The request's fields: the control, its key in a link, and whether the project sets it.
std::string RequestFields() {
    std::string fields = "[";
    for (const TRequestField& field : kRequestFields) {
        fields += fields.size() > 1 ? "," : "";
        fields += TJsonObject()
                      .Text("control", field.control)
                      .Text("linkKey", field.option)
                      .Flag("setByProject", field.setByProject)
                      .Json();
    }
    return fields + ']';
}

// A text of each project, in the selector's order.
std::string ProjectTexts(std::string_view TProjectInfo::*text) {
    std::string texts = "[";
    for (const TProjectInfo& row : ProjectTable()) {
        texts += texts.size() > 1 ? "," : "";
        AppendQuoted(texts, row.*text);
    }
    return texts + ']';
}

// { window, controls, requestFields, projectLabels, projectPredividers, noProjectPredivider,
// aboutTitle, about }: the predivider texts are those the selector sets for each entry and for
// none; About's title and text as the windows show them.
std::string Tables() {
    return TJsonObject()
        .Value("window", Window())
        .Value("controls", Controls())
        .Value("requestFields", RequestFields())
        .Value("projectLabels", ProjectTexts(&TProjectInfo::label))
        .Value("projectPredividers", ProjectTexts(&TProjectInfo::predividerText))
        .Text("noProjectPredivider", PredividerTextFor(-1))
        .Text("aboutTitle", ui::kAboutTitle)
        .Text("about", ui::AboutText("cadrimo-calc --help and the README have the details."))
        .Json();
}

} // namespace

} // namespace cadrimo::web

// The tables as one JSON text, built once; the page's build reads them (tools/window_markup.mjs).
extern "C" EMSCRIPTEN_KEEPALIVE const cadrimo::web::TPageText* cadrimo_tables() {
    static const std::string tables = cadrimo::web::Tables();
    return cadrimo::web::PageText(tables);
}
