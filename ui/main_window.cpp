#include "ui/main_window.h"

#include "calc/calc_error.h"
#include "calc/project_table.h"
#include "calc/run/calculation_run.h"
#include "calc/run/run_summary.h"
#include "output/include_folder.h"
#include "ui/accessibility.h"
#include "ui/announcement.h"
#include "ui/control_binding.h"
#include "ui/field_edit.h"
#include "ui/message_presenter.h"
#include "ui/table/control_table.h"
#include "ui/table/run_scope.h"
#include "ui/utf8_text.h"
#include "ui/window_font.h"
#include "ui/written_files.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace cadrimo::ui {

namespace {

std::string ToUtf8(const QString& text) {
    return text.toStdString();
}

// Rows of the selector's list as low as the window's font allows.
class TListItemDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(kListItemHeight, option.fontMetrics.height()));
        return size;
    }
};

// One maker for each kind of control the table holds; the caller names and places it.
QLabel* MakeLabel(const TControlRow& row, QWidget* panel) {
    const QString text = FromUtf8(row.text);
    auto* label = new QLabel(text, panel);
    label->setTextFormat(Qt::PlainText);
    label->setFont(FitToBox(WindowFont(row.fontPx, row.bold), {text}, {row.width, row.height}));
    return label;
}

QComboBox* MakeSelector(const TControlRow& row, QWidget* panel) {
    auto* combo = new QComboBox(panel);
    combo->setLineEdit(new TFieldEdit(TFieldEdit::TFocusSelection::Untold, combo));
    // Typed text selects an entry or none; Enter must not add it to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(kProjectCount);
    combo->setItemDelegate(new TListItemDelegate(combo));
    combo->setFont(WindowFont(row.fontPx, row.bold));
    return combo;
}

QLineEdit* MakeEdit(const TControlRow& row, QWidget* panel) {
    auto* edit = new TFieldEdit(FromUtf8(row.text), panel);
    edit->setFont(WindowFont(row.fontPx, row.bold));
    return edit;
}

// The edit and, beside or above it, its own label.
QLineEdit* MakeLabeledEdit(const TControlRow& row, QWidget* panel) {
    QLineEdit* edit = MakeEdit(row, panel);
    const QString labelText = FromUtf8(row.labelText);
    const TLabelRect place = EditLabelRect(row);
    auto* label = new QLabel(labelText, panel);
    label->setObjectName(FromUtf8(row.name) + "Label");
    label->setTextFormat(Qt::PlainText);
    label->setFont(
        FitToBox(WindowFont(row.fontPx, row.labelBold), {labelText}, {place.width, place.height}));
    label->setGeometry(place.left, place.top, place.width, place.height);
    label->setBuddy(edit);
    return edit;
}

QPushButton* MakeButton(const TControlRow& row, QWidget* panel) {
    const QString text = FromUtf8(row.text);
    const QFont font = WindowFont(row.fontPx, row.bold);
    auto* button = new QPushButton(text, panel);
    button->setFont(font); // the style's margins are measured in the button's own font
    button->setFont(FitToBox(font, {QString(text).remove('&')},
                             ButtonTextRoom(*button, {row.width, row.height})));
    // Enter and keypad Enter press the focused button, as Space does.
    button->setAutoDefault(true);
    return button;
}

QWidget* MakeControl(const TControlRow& row, QWidget* panel) {
    switch (row.kind) {
    case TControlKind::Label:
        return MakeLabel(row, panel);
    case TControlKind::ComboBox:
        return MakeSelector(row, panel);
    case TControlKind::Edit:
        return MakeEdit(row, panel);
    case TControlKind::LabeledEdit:
        return MakeLabeledEdit(row, panel);
    case TControlKind::Button:
        return MakeButton(row, panel);
    }
    throw std::logic_error("control " + std::string(row.name) + " is of no known kind");
}

// Tab walks the stops in the order of their numbers; the window opens with the focus on the
// first.
void ChainTabStops(std::vector<std::pair<int, QWidget*>> stops) {
    std::sort(stops.begin(), stops.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < stops.size(); ++i) {
        QWidget::setTabOrder(stops[i - 1].second, stops[i].second);
    }
    if (!stops.empty()) {
        stops.front().second->setFocus();
    }
}

} // namespace

QString ErrorText(const TCalcError& error) {
    const std::string& text = error.Text();
    // A file error holds the system's own text, in the encoding of the user's locale.
    if (!error.Path().empty()) {
        return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
    }
    return FromUtf8(text);
}

char DecimalSeparatorOf(const QLocale& locale) {
    const QString point = locale.decimalPoint();
    if (point.size() == 1 && point.at(0).unicode() < 0x100) {
        return static_cast<char>(point.at(0).unicode());
    }
    return '.';
}

Tform1::Tform1(TMessagePresenter& presenter, std::filesystem::path outputDir, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      presenter_(presenter), folder_(std::move(outputDir)) {
    InstallAccessibleRoles();
    setObjectName("Form1");
    setWindowTitle(FromUtf8(kCaption));
    setFont(WindowFont(kFontPx, false));
    // Fixed size: the window manager offers neither resizing nor maximizing.
    setFixedSize(kClientWidth, kClientHeight);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - QPoint(kOuterWidth / 2, kOuterHeight / 2));
    }

    BuildControls();
    FormCreate();
    InstallActions();

    // Connected after FormCreate, so that filling the selector is no change.
    connect(cmbSelect, &QComboBox::currentIndexChanged, this, &Tform1::cmbSelectChange);
    connect(cmbSelect, &QComboBox::editTextChanged, this, &Tform1::cmbSelectChange);
    connect(btnCalculate, &QPushButton::clicked, this, &Tform1::btnCalculateClick);
    connect(btnClose, &QPushButton::clicked, this, &Tform1::btnCloseClick);
}

void Tform1::BuildControls() {
    // Under the panel, which covers it: screen readers hear it, nobody sees it.
    announcement_ = new TAnnouncement(this);
    announcement_->setGeometry(0, 0, 1, 1);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(FromUtf8(kPanelName));
    Panel1->setGeometry(0, 0, kPanelWidth, kPanelHeight);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setBackgroundRole(QPalette::Button);
    Panel1->setAutoFillBackground(true);

    TBuiltControls built;
    std::vector<std::pair<int, QWidget*>> tabStops;
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const TControlRow& row = kControls[i];
        QWidget* control = MakeControl(row, Panel1);
        control->setObjectName(FromUtf8(row.name));
        control->setGeometry(row.left, row.top, row.width, row.height);
        built.Add(i, control);
        if (row.tabOrder != kNoTab) {
            tabStops.emplace_back(row.tabOrder, control);
        }
    }
    ChainTabStops(std::move(tabStops));
    DescribeControls(built, *Panel1);
    BindControls(built);
    announcement_->lower();
}

void Tform1::BindControls(const TBuiltControls& built) {
    // A control the builder made as another class ends the construction, naming it.
    cmbSelect = built.Get<QComboBox>("cmbSelect");
    for (std::size_t i = 0; i < kRequestFields.size(); ++i) {
        requestEdits_[i] = built.Get<QLineEdit>(kRequestFields[i].control);
    }
    lbledtDivide = built.Get<QLineEdit>("lbledtDivide");
    ledtT1 = built.Get<QLineEdit>("ledtT1");
    ledtT2 = built.Get<QLineEdit>("ledtT2");
    ledtT3 = built.Get<QLineEdit>("ledtT3");
    ledtT4 = built.Get<QLineEdit>("ledtT4");
    ledtZ = built.Get<QLineEdit>("ledtZ");
    btnCalculate = built.Get<QPushButton>("btnCalculate");
    btnClose = built.Get<QPushButton>("btnClose");
}

void Tform1::FormCreate() {
    cmbSelect->clear();
    for (const TProjectInfo& row : ProjectTable()) {
        cmbSelect->addItem(FromUtf8(row.label));
    }
    cmbSelect->setCurrentIndex(kAllLed);

    // The selector's field shows each label whole, from its start, in any font; its list
    // matches it.
    QStringList labels;
    for (int i = 0; i < cmbSelect->count(); ++i) {
        labels << cmbSelect->itemText(i);
    }
    const QFont font = FitToBox(cmbSelect->font(), labels, ComboTextRoom(*cmbSelect));
    cmbSelect->setFont(font);
    cmbSelect->view()->setFont(font);

    // The list may be wider than the selector: every label is shown whole.
    QAbstractItemView* list = cmbSelect->view();
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth());
}

int Tform1::SelectedProjectIndex() const {
    return cmbSelect->findText(cmbSelect->currentText(), Qt::MatchFixedString);
}

// Runs on every change, chosen or typed. Waiting events are left to the event loop, which runs
// them as soon as this returns: running them here would handle the next keystroke inside this one.
void Tform1::cmbSelectChange() {
    lbledtDivide->setText(FromUtf8(PredividerTextFor(SelectedProjectIndex())));
}

TCalcRequest Tform1::BuildRequest() const {
    TCalcRequest request;
    for (std::size_t i = 0; i < kRequestFields.size(); ++i) {
        request.*kRequestFields[i].text = ToUtf8(requestEdits_[i]->text());
    }
    request.projectIndex = SelectedProjectIndex();
    request.decimalSeparator = DecimalSeparatorOf(QLocale::system());
    return request;
}

void Tform1::btnCalculateClick() {
    // A click handled at one of the run's refresh points or inside one of its notices would
    // start a run inside the run: it is dropped.
    if (running_ || !FolderReadyForRun()) {
        return;
    }
    {
        const TRunScope scope(running_);
        written_.clear();
        lastNotice_.clear();
        ClearInputMark();
        // The field the box that ended the run was about, and what it said.
        const TRequestField* input = nullptr;
        QString problem;
        try {
            // A notice may stay open for long: other runs into the folder must not wait for it.
            const TRunOutcome outcome = RunCalculation(BuildRequest(), *this, folder_.Dir(),
                                                       TFolderLocking::BetweenNotices);
            input = outcome.noticeInput;
            problem = lastNotice_;
            // The notice of bad input says all there is; the results are heard, also after an
            // LCD run, which shows no box.
            if (!outcome.endedOnInputNotice) {
                AnnounceResults(outcome);
            }
        } catch (const TCalcError& error) {
            presenter_.ShowError(this, ErrorText(error), Informative(&error));
            input = InputOf(error);
            problem = ErrorText(error);
        } catch (const std::exception& error) {
            presenter_.ShowError(this, QString::fromUtf8(error.what()), Informative());
        } catch (const TWindowClosed&) {
            return; // the program ends, nothing more written
        }
        if (input != nullptr) {
            PointToInput(*input, problem);
        }
    }
    if (closeRequested_) {
        closeRequested_ = false;
        close();
    }
}

QString Tform1::Informative(const TCalcError* error) const {
    const QString workingDir = QDir::currentPath();
    QStringList lines;
    if (const QString written = WrittenFilesText(written_, workingDir); !written.isEmpty()) {
        lines << written;
    }
    if (error != nullptr && !error->Path().empty()) {
        // The folder a run gave up waiting for, or the file an error is about.
        lines << (error->NamesFolder() ? NotWrittenFolderText(error->Path(), workingDir)
                                       : NotWrittenText(error->Path(), workingDir));
    }
    if (error != nullptr && error->Cause()) {
        lines << CauseText(*error->Cause(), workingDir);
    }
    return lines.join('\n');
}

void Tform1::AnnounceResults(const TRunOutcome& outcome) {
    const QString folder = FolderText(folder_.Dir(), QDir::currentPath());
    dueAnnouncement_ = QString::fromStdString(RunSummary(outcome, folder.toStdString()));
    AnnounceWhenActive();
}

// A box that has just closed hands the window the focus back, which Orca speaks and so cuts
// short what it was saying: the results are said once the window is active again.
void Tform1::AnnounceWhenActive() {
    if (!dueAnnouncement_.isEmpty() && isActiveWindow()) {
        announcement_->Announce(std::exchange(dueAnnouncement_, QString()));
    }
}

void Tform1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // Qt moves the focus into the window after this event: the announcement follows it.
        QMetaObject::invokeMethod(this, &Tform1::AnnounceWhenActive, Qt::QueuedConnection);
    }
}

void Tform1::FileReported(const TFileReport& report) {
    if (report.state == TFileState::Written) {
        written_.push_back(report.path);
    }
}

void Tform1::btnCloseClick() {
    close();
}

void Tform1::closeEvent(QCloseEvent* event) {
    // While the run waits for its folder nothing is half written: the program ends now.
    if (EndWaitOnClose()) {
        event->accept();
        QCoreApplication::quit();
        return;
    }
    // Leaving now would pull the window from under the run: it ends when the run is over.
    if (running_) {
        closeRequested_ = true;
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}

void Tform1::BeginBusyCursor() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void Tform1::EndBusyCursor() {
    QGuiApplication::restoreOverrideCursor();
}

void Tform1::ClearTimingFields() {
    for (QLineEdit* field : {ledtT1, ledtT2, ledtT3, ledtT4, ledtZ}) {
        field->clear();
    }
}

void Tform1::ShowTimingFields(const TTimingSet& set, bool withT4) {
    ledtT1->setText(QString::number(set.T1));
    ledtT2->setText(QString::number(set.T2));
    ledtT3->setText(QString::number(set.T3));
    if (withT4) {
        ledtT4->setText(QString::number(set.T4));
    }
    ledtZ->setText(QString::number(set.Z));
}

void Tform1::RefreshWindow() {
    QCoreApplication::processEvents();
}

void Tform1::ShowNotice(const std::string& text) {
    // The notice waits for the user, not for the search: the arrow shows over it meanwhile.
    QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    lastNotice_ = FromUtf8(text);
    presenter_.ShowNotice(this, lastNotice_, Informative());
    QGuiApplication::restoreOverrideCursor();
}

} // namespace cadrimo::ui
