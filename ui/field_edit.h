#pragma once

#include <QLineEdit>

namespace cadrimo::ui {

// A line edit that selects its whole text when Tab, Shift+Tab or a mnemonic brings the focus
// into it, as QLineEdit does, but only once the focus has been reported. QLineEdit selects
// within its focus-in event, before Qt tells screen readers about the focus: Orca 43 reads
// that selection as a change of its own, then the field with its text again.
class TFieldEdit final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void SelectAllIfStillFocused();
};

} // namespace cadrimo::ui
