#pragma once

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QTextEdit;

namespace cadrimo::ui {

// The window's modal box: a text, an informative text below it (none when empty) and one OK
// button; or, for a wait, a box that leaves the window usable, with a Cancel button instead.
// QMessageBox wraps only between words and cuts off a word wider than the screen allows (a long
// quote of a field); this box wraps such a word anywhere, and a text taller than half the screen
// scrolls. The texts are plain and shown exactly as given. Ctrl+C copies them. Screen readers
// hear every box, whatever its kind, as an alert with its texts (see InstallAccessibleRoles);
// only an error box is captioned as one.
class TMessageBox final : public QDialog {
    Q_OBJECT

public:
    enum class TKind { Notice, Error, Waiting };

    TMessageBox(TKind kind, const QString& text, const QString& informativeText,
                QWidget* parent = nullptr);

    TKind Kind() const { return kind_; }
    // The texts as the box shows them.
    QString Text() const;
    QString InformativeText() const;
    // The text, a line feed and the informative text (when there is one): what Ctrl+C copies.
    QString FullText() const;
    QDialogButtonBox* Buttons() const { return buttons_; }

private:
    TKind kind_;
    QTextEdit* text_ = nullptr;
    QTextEdit* informative_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

} // namespace cadrimo::ui
