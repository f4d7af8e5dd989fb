#include "ui/accessibility.h"

#include "ui/announcement.h"
#include "ui/control_binding.h"
#include "ui/line_edit_accessible.h"
#include "ui/message_box.h"
#include "ui/table/control_table.h"
#include "ui/utf8_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include <stdexcept>
#include <string>
#include <string_view>

namespace cadrimo::ui {

namespace {

// A box read out as it opens: its caption, the kind of box, then what it shows.
class TAlertAccessible final : public QAccessibleWidget {
public:
    explicit TAlertAccessible(TMessageBox* box)
        : QAccessibleWidget(box, QAccessible::AlertMessage), box_(box) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return box_->windowTitle();
        case QAccessible::Description:
            return box_->FullText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

private:
    TMessageBox* box_;
};

// A notification, spoken as it is shown: its name is the text announced.
class TAnnouncementAccessible final : public QAccessibleWidget {
public:
    explicit TAnnouncementAccessible(TAnnouncement* announcement)
        : QAccessibleWidget(announcement, QAccessible::Notification), announcement_(announcement) {}

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? announcement_->Text() : QAccessibleWidget::text(t);
    }

private:
    TAnnouncement* announcement_;
};

QAccessibleInterface* AccessibleRoleFactory(const QString& /*className*/, QObject* object) {
    if (auto* box = qobject_cast<TMessageBox*>(object)) {
        return new TAlertAccessible(box);
    }
    if (auto* announcement = qobject_cast<TAnnouncement*>(object)) {
        return new TAnnouncementAccessible(announcement);
    }
    // The spin boxes' own edits are read through their spin boxes, as Qt reads them.
    auto* edit = qobject_cast<QLineEdit*>(object);
    if (edit != nullptr && edit->objectName() != "qt_spinbox_lineedit") {
        return MakeLineEditAccessible(edit);
    }
    auto* frame = qobject_cast<QFrame*>(object);
    if (frame != nullptr && frame->objectName() == FromUtf8(kPanelName)) {
        return new QAccessibleWidget(frame, QAccessible::Pane);
    }
    return nullptr;
}

} // namespace

void InstallAccessibleRoles() {
    static const bool installed = [] {
        QAccessible::installFactory(AccessibleRoleFactory);
        return true;
    }();
    (void)installed;
}

QString WithAccessKey(const QString& text, char key) {
    const qsizetype at = text.indexOf(QChar::fromLatin1(key), 0, Qt::CaseInsensitive);
    if (at < 0) {
        return text;
    }
    return text.left(at) + '&' + text.mid(at);
}

void DescribeControls(const TBuiltControls& built, const QWidget& panel) {
    for (const TControlHelp& help : kControlHelp) {
        auto* control = built.Get<QWidget>(help.control);
        const QString explanation = FromUtf8(help.explanation);
        control->setAccessibleName(FromUtf8(help.name));
        control->setAccessibleDescription(explanation);
        control->setToolTip(explanation);
        if (help.label.empty()) {
            continue;
        }
        // A labeled edit's own label is not a row of the table: it is found by its edit.
        auto* label = help.label == help.control
                          ? panel.findChild<QLabel*>(FromUtf8(help.control) + "Label")
                          : built.Get<QLabel>(help.label);
        if (label == nullptr) {
            throw std::logic_error("control " + std::string(help.control) + " has no label");
        }
        label->setBuddy(control);
        if (help.accessKey != '\0') {
            label->setText(WithAccessKey(label->text(), help.accessKey));
        }
    }
    // A field's caret counts as moved the first time the field gets the focus, and Qt reports
    // that move before the focus: Orca takes it for the focus change and says nothing. Settled
    // here, a caret is reported only when it really moves.
    for (QLineEdit* field : panel.findChildren<QLineEdit*>()) {
        field->setCursorPosition(field->cursorPosition());
    }
}

} // namespace cadrimo::ui
