#include "ui/message_box.h"

#include "ui/accessibility.h"
#include "ui/table/window_texts.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace cadrimo::ui {

namespace {

// What sets the kinds of box apart.
struct TBoxLook {
    const char* name;
    // An error box says so in its caption, which screen readers read first.
    const char* caption;
    // A wait leaves the window usable.
    Qt::WindowModality modality;
    bool errorIcon;
    QDialogButtonBox::StandardButton button;
    const char* buttonName;
};

TBoxLook LookOf(TMessageBox::TKind kind) {
    using K = TMessageBox::TKind;
    using B = QDialogButtonBox;
    // clang-format off
    switch (kind) {
    case K::Notice:  return {"noticeBox", kNoticeCaption.data(), Qt::ApplicationModal, false, B::Ok,     "btnOk"};
    case K::Error:   return {"errorBox",  kErrorCaption.data(),  Qt::ApplicationModal, true,  B::Ok,     "btnOk"};
    case K::Waiting: return {"waitBox",   kNoticeCaption.data(), Qt::NonModal,         false, B::Cancel, "btnCancel"};
    }
    // clang-format on
    throw std::logic_error("a box of no known kind");
}

// As wide as a message box grows before it wraps (QMessageBox's own limit).
constexpr int kWidestText = 500;

QSize AvailableScreenSize(const QWidget* widget) {
    const QScreen* screen = widget != nullptr && widget->screen() != nullptr
                                ? widget->screen()
                                : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry().size() : QSize(800, 600);
}

// A read-only, frameless text that looks like a label but wraps a word too wide for its line
// anywhere. Its size fits the text: the longest line up to `widest`, every wrapped line up to
// `tallest`, past which it scrolls.
QTextEdit* MakeBoxText(const QString& text, const QString& name, QWidget* parent, int widest,
                       int tallest) {
    auto* edit = new QTextEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setAcceptRichText(false);
    edit->setFrameShape(QFrame::NoFrame);
    edit->setFocusPolicy(Qt::ClickFocus);
    edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    edit->viewport()->setAutoFillBackground(false);
    edit->setStyleSheet("QTextEdit { background: transparent; }");
    edit->document()->setDocumentMargin(0);
    edit->setPlainText(text);

    const std::unique_ptr<QTextDocument> layout(edit->document()->clone());
    layout->setTextWidth(-1); // unwrapped: the longest line
    const int width = std::min(static_cast<int>(layout->idealWidth()) + 1, widest);
    layout->setTextWidth(width);
    const int height = static_cast<int>(layout->size().height()) + 1;
    const int scrollBar =
        height > tallest ? edit->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    edit->setFixedSize(width + scrollBar, std::min(height, tallest));
    return edit;
}

QString PlainTextOf(const QTextEdit* edit) {
    // The document keeps paragraphs apart with U+2029 where the text had line feeds.
    return edit->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

} // namespace

TMessageBox::TMessageBox(TKind kind, const QString& text, const QString& informativeText,
                         QWidget* parent)
    : QDialog(parent), kind_(kind) {
    InstallAccessibleRoles();
    const TBoxLook look = LookOf(kind);
    setObjectName(look.name);
    setWindowTitle(QString::fromLatin1(look.caption));
    setWindowModality(look.modality);

    const QSize screen = AvailableScreenSize(parent);
    const int widest = std::min(kWidestText, screen.width() / 2);
    const int tallest = screen.height() / 2;

    auto* texts = new QVBoxLayout;
    text_ = MakeBoxText(text, "boxText", this, widest, tallest);
    texts->addWidget(text_);
    if (!informativeText.isEmpty()) {
        informative_ = MakeBoxText(informativeText, "boxInformativeText", this, widest, tallest);
        texts->addWidget(informative_);
    }

    auto* body = new QHBoxLayout;
    if (look.errorIcon) {
        auto* icon = new QLabel(this);
        icon->setObjectName("boxIcon");
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(
            style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(size, size));
        body->addWidget(icon, 0, Qt::AlignTop);
    }
    body->addLayout(texts);

    buttons_ = new QDialogButtonBox(look.button, this);
    buttons_->setObjectName("boxButtons");
    QPushButton* only = buttons_->button(look.button);
    only->setObjectName(look.buttonName);
    // OK in every language, as the boxes' texts are; Cancel in the desktop's.
    if (look.button == QDialogButtonBox::Ok) {
        only->setText("OK");
    }
    only->setDefault(true);
    only->setFocus();
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(buttons_);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A text field that has a selection copies that instead.
    connect(new QShortcut(QKeySequence::Copy, this), &QShortcut::activated, this,
            [this] { QGuiApplication::clipboard()->setText(FullText()); });
}

QString TMessageBox::Text() const {
    return PlainTextOf(text_);
}

QString TMessageBox::InformativeText() const {
    return informative_ != nullptr ? PlainTextOf(informative_) : QString();
}

QString TMessageBox::FullText() const {
    return informative_ != nullptr ? Text() + '\n' + InformativeText() : Text();
}

} // namespace cadrimo::ui
