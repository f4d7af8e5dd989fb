// The window after a box about one field's text: the focus in that field, and the field marked
// for screen readers with what the box said.
#include "ui/main_window.h"
#include "ui/table/control_table.h"
#include "ui/utf8_text.h"

#include <QLineEdit>

namespace cadrimo::ui {

namespace {

QString Explanation(const TRequestField& field) {
    const TControlHelp* help = FindHelp(field.control);
    return help != nullptr ? FromUtf8(help->explanation) : QString();
}

} // namespace

void Tform1::PointToInput(const TRequestField& field, const QString& problem) {
    QLineEdit* edit = requestEdits_[static_cast<std::size_t>(&field - kRequestFields.data())];
    // Read with the field's name as the focus arrives: what was wrong, then what the field is.
    edit->setAccessibleDescription(problem + '\n' + Explanation(field));
    edit->setFocus(Qt::OtherFocusReason);
    connect(edit, &QLineEdit::textEdited, this, &Tform1::ClearInputMark, Qt::UniqueConnection);
}

void Tform1::ClearInputMark() {
    for (std::size_t i = 0; i < kRequestFields.size(); ++i) {
        requestEdits_[i]->setAccessibleDescription(Explanation(kRequestFields[i]));
    }
}

} // namespace cadrimo::ui
