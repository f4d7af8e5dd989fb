#pragma once

#include "calc/calc_error.h"
#include "calc/run/calc_request.h"
#include "calc/run/request_fields.h"
#include "calc/run/window_operations.h"
#include "ui/folder_choice.h"

#include <QWidget>

#include <array>
#include <filesystem>
#include <vector>

class QComboBox;
class QEventLoop;
class QFrame;
class QLineEdit;
class QLocale;
class QPushButton;

namespace cadrimo {
struct TRunOutcome;
} // namespace cadrimo

namespace cadrimo::ui {

class TAnnouncement;
class TBuiltControls;
class TMessagePresenter;

// Thrown out of a run whose window was closed while it waited for its folder: the run ends
// without writing and without a box, and the program ends.
struct TWindowClosed {};

// The text of an error as the error box shows it.
QString ErrorText(const TCalcError& error);

// The user's decimal separator as a single byte; '.' where the locale's is none.
char DecimalSeparatorOf(const QLocale& locale);

// Names such as Tform1, Panel1, Label1..Label5 and btnCalculateClick are the control table's.
// The one window: selector, input fields, result fields and the two buttons. Calculate hands the
// field texts to RunCalculation and serves the run as its window operations; notices and errors
// go through `presenter`, which must outlive the window. The include files go into `outputDir`
// (empty: the working directory of the moment).
class Tform1 final : public QWidget, public TWindowOperations {
    Q_OBJECT

public:
    explicit Tform1(TMessagePresenter& presenter, std::filesystem::path outputDir = {},
                    QWidget* parent = nullptr);

    // The selector's entry as the run sees it: the entry whose label equals the selector's text
    // (ignoring case, as the selector's completion does), -1 when the text matches none.
    // QComboBox keeps its last index while the user types, so the index alone would name an
    // entry the text no longer shows.
    int SelectedProjectIndex() const;

    void BeginBusyCursor() override;
    void EndBusyCursor() override;
    void ClearTimingFields() override;
    void ShowTimingFields(const TTimingSet& set, bool withT4) override;
    void RefreshWindow() override;
    void ShowNotice(const std::string& text) override;
    void FileReported(const TFileReport& report) override;
    // Waits without blocking the window (main_window_wait.cpp).
    bool WaitForFolder(const std::filesystem::path& folder, TFolderLockAttempt& lock) override;
    // WaitingForHeldFile and PauseForHeldFile stay the defaults: on Linux no other program's
    // open file keeps the writer from replacing it, so the wait never happens here.

    // Started with no folder (--ask-folder): the first Calculate asks where the files go.
    void AskForFolderFirst();
    // Started with a file, whose folder the files go into: the Calculate button says so.
    void TakeFolderOfFile(const QString& file);
    // Ctrl+O: the folder dialog; every later run writes into the folder chosen, which is
    // announced.
    void ChooseFolder();
    // F1: what the program is, its version and licence.
    void ShowAbout();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildControls();
    // Ctrl+O and F1, also on the panel's and the fields' context menus, Shift+F10 that opens
    // them, and Ctrl+Q and Ctrl+W that close the window (main_window_actions.cpp).
    void InstallActions();
    bool FolderReadyForRun();
    void UpdateCalculateToolTip();
    void BindControls(const TBuiltControls& built);
    void FormCreate();
    void cmbSelectChange();
    void btnCalculateClick();
    void btnCloseClick();
    TCalcRequest BuildRequest() const;
    // The informative text of a box: where this run's files went, and the file an error is
    // about.
    QString Informative(const TCalcError* error = nullptr) const;
    // Tells screen readers what the run came to: each band's results and the files written, as
    // soon as the window is active.
    void AnnounceResults(const TRunOutcome& outcome);
    void AnnounceWhenActive();
    // A Close while the run waits for its folder: ends the wait and tells the run to give up.
    bool EndWaitOnClose();
    // After a box about one field's text has closed: the focus goes into that field, and its
    // accessible description leads with `problem` until the text is edited or the next run
    // starts (main_window_inputs.cpp).
    void PointToInput(const TRequestField& field, const QString& problem);
    void ClearInputMark();

    TMessagePresenter& presenter_;
    // Where the runs write, given at start or chosen since.
    TFolderChoice folder_;
    // The include files the current run has written so far, in order.
    std::vector<std::filesystem::path> written_;
    // The last notice the current run showed.
    QString lastNotice_;
    // A run is in progress: a second Calculate is dropped and a Close waits for its end.
    bool running_ = false;
    bool closeRequested_ = false;
    // The loop of a wait for the folder in progress, and whether a Close ended it.
    QEventLoop* waitLoop_ = nullptr;
    bool windowClosedWhileWaiting_ = false;

    TAnnouncement* announcement_ = nullptr;
    // An announcement that waits for the window to be active.
    QString dueAnnouncement_;
    QFrame* Panel1 = nullptr;
    QComboBox* cmbSelect = nullptr;
    // The request's fields, as kRequestFields lists them.
    std::array<QLineEdit*, kRequestFields.size()> requestEdits_{};
    QLineEdit* lbledtDivide = nullptr;
    QLineEdit* ledtT1 = nullptr;
    QLineEdit* ledtT2 = nullptr;
    QLineEdit* ledtT3 = nullptr;
    QLineEdit* ledtT4 = nullptr;
    QLineEdit* ledtZ = nullptr;
    QPushButton* btnCalculate = nullptr;
    QPushButton* btnClose = nullptr;
};

} // namespace cadrimo::ui
