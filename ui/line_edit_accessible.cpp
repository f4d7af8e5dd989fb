/*
 * Answers assistive technology's questions about a QLineEdit and carries its edits back to that
 * widget. Whatever is read, whether the value, a substring, the length or a character's rectangle,
 * goes through ShownText(), so hidden input is masked in one place. Caret and selection calls pass
 * straight to the widget, with the interface's start and end offsets turned into the start and
 * length that Qt's strings and line edits take. No text is cached, so each answer reflects the
 * widget at that moment.
 */
#include "ui/line_edit_accessible.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QValidator>

namespace cadrimo::ui {

namespace {

class TLineEditAccessible final : public QAccessibleWidget,
                                  public QAccessibleTextInterface,
                                  public QAccessibleEditableTextInterface {
public:
    explicit TLineEditAccessible(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText), edit_(edit) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return ShownText();
        }
        QString text = QAccessibleWidget::text(t);
        // The placeholder stands in only when the base class has no description to give.
        if (text.isEmpty() && t == QAccessible::Description) {
            return edit_->placeholderText();
        }
        return text;
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        // The validator gets a copy because validate() may rewrite its argument, and that
        // rewritten text is what is set. Intermediate and Invalid results leave the edit
        // unchanged, without a report to the caller.
        QString checked = text;
        int at = 0;
        if (edit_->validator() == nullptr ||
            edit_->validator()->validate(checked, at) == QValidator::Acceptable) {
            edit_->setText(checked);
        }
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.readOnly = edit_->isReadOnly();
        state.passwordEdit = edit_->echoMode() != QLineEdit::Normal;
        state.selectableText = true;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        // The cast must come before the conversion to void*: each base sits at its own address
        // inside the object, and the caller casts the pointer straight back to the interface it
        // asked for.
        if (t == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        if (t == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(t);
    }

    // The text interface: the whole text is one run, with no attributes of its own.
    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
    QString text(int startOffset, int endOffset) const override {
        // The end is exclusive: offsets 2 and 5 become mid(2, 3). Reversed offsets are caught
        // first, since a length of -1 would make mid() return everything up to the end.
        return startOffset > endOffset ? QString()
                                       : ShownText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(ShownText().size()); }
    int cursorPosition() const override { return edit_->cursorPosition(); }
    void setCursorPosition(int position) override { edit_->setCursorPosition(position); }
    int selectionCount() const override { return edit_->hasSelectedText() ? 1 : 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && edit_->hasSelectedText()) {
            *startOffset = edit_->selectionStart();
            *endOffset = edit_->selectionEnd();
        }
    }
    // A line edit holds one selection, so adding one replaces the current one.
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            edit_->deselect();
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) {
            edit_->setSelection(startOffset, endOffset - startOffset);
        }
    }
    // Measured from the caret, which is where the edit has scrolled its text to.
    QRect characterRect(int offset) const override {
        const QString character = text(offset, offset + 1);
        if (character.isEmpty()) {
            return {};
        }
        const QFontMetrics metrics(edit_->font());
        const QString shown = ShownText();
        const QRect caret = edit_->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // The distance between the two prefixes places the character relative to the caret, so
        // scrolling needs no separate correction. With digits 7 pixels wide, the caret at offset 5
        // and x 50, offset 2 gives 50 + 14 - 35 = 29.
        const int x = caret.center().x() + metrics.horizontalAdvance(shown.left(offset)) -
                      metrics.horizontalAdvance(shown.left(edit_->cursorPosition()));
        const QRect rect(x, caret.top(), metrics.horizontalAdvance(character), caret.height());
        return {edit_->mapToGlobal(rect.topLeft()), rect.size()};
    }
    int offsetAtPoint(const QPoint& point) const override {
        return edit_->cursorPositionAt(edit_->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        // The end is visited first and the start last, so the start is sure to be in view when the
        // text is too long to fit; the caret stays there.
        edit_->setCursorPosition(endIndex);
        edit_->setCursorPosition(startIndex);
    }

    // The editable text interface.
    void deleteText(int startOffset, int endOffset) override {
        edit_->setText(edit_->text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString& text) override {
        edit_->setText(edit_->text().insert(offset, text));
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        // Works on the real text, not the masked one. On "1000000", offsets 1 to 3 with "25" give
        // "1250000". Setting the whole text also moves the caret to the end and clears the undo
        // history.
        edit_->setText(edit_->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    // What the edit shows: its text, or as many stars for a password.
    QString ShownText() const {
        switch (edit_->echoMode()) {
        case QLineEdit::Normal:
            return edit_->text();
        case QLineEdit::NoEcho:
            return {};
        default:
            // One star per character keeps the length, so offsets into the masked text also fit
            // the real one.
            return QString(edit_->text().size(), QChar('*'));
        }
    }

    QLineEdit* edit_;
};

} // namespace

QAccessibleInterface* MakeLineEditAccessible(QLineEdit* edit) {
    return new TLineEditAccessible(edit);
}

} // namespace cadrimo::ui
