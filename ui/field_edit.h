#pragma once

#include <QLineEdit>

namespace cadrimo::ui {

// A line edit that selects its whole text when Tab, Shift+Tab or a mnemonic brings the focus
// into it, as QLineEdit does, but only once the focus has been reported. QLineEdit selects
// within its focus-in event, before Qt tells screen readers about the focus: Orca 43 reads
// that selection as a change of its own, then the field with its text again.
class TFieldEdit final : public QLineEdit {
public:
    // Whether screen readers hear of the selection made as the focus comes in. A field's is read
    // with its focus. The selector's edit is an object apart from the selector, which has the
    // focus and is read with the same text as its value: Orca reads a selection told of in the
    // edit as a second reading of that text.
    enum class TFocusSelection { Told, Untold };

    TFieldEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent) {}
    TFieldEdit(TFocusSelection focusSelection, QWidget* parent)
        : QLineEdit(parent), focusSelection_(focusSelection) {}

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void SelectAllIfStillFocused();

    TFocusSelection focusSelection_ = TFocusSelection::Told;
};

} // namespace cadrimo::ui
