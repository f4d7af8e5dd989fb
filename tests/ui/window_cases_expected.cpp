// Runs the Linux window offscreen on each of the window cases (tests/window_cases.h) and writes
// what it showed as JSON, for the Win32 window's test under wine to compare with:
//   window_cases_expected OUTPUT.json
// For each case: the fields, each box in order (its kind, text and informative text, the
// case's folder replaced by a placeholder), the control with the focus and the folder's files.

#include "support/held_folder.h"
#include "tests/window_cases.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/message_presenter.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fs = std::filesystem;
using cadrimo::test_support::TWindowCase;
using nlohmann::json;

namespace {

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Keeps every box in the order shown; a wait box is cancelled as soon as it is open.
class TRecordingPresenter final : public cadrimo::ui::TMessagePresenter {
public:
    explicit TRecordingPresenter(QString folder) : folder_(std::move(folder)) {}
    json boxes = json::array();

    void ShowNotice(QWidget*, const QString& text, const QString& informative) override {
        Record("notice", text, informative);
    }
    void ShowError(QWidget*, const QString& text, const QString& informative) override {
        Record("error", text, informative);
    }
    void ShowAbout(QWidget*, const QString&, const QString& text) override {
        Record("about", text, {});
    }
    std::optional<fs::path> ChooseFolder(QWidget*, const fs::path&) override { return {}; }
    std::unique_ptr<cadrimo::ui::TMessageBox> OpenWaitBox(QWidget* parent, const QString& text,
                                                          const QString& informative) override {
        auto box = TMessagePresenter::OpenWaitBox(parent, text, informative);
        Record("wait", box->Text(), box->InformativeText());
        QPushButton* cancel = box->Buttons()->button(QDialogButtonBox::Cancel);
        QTimer::singleShot(0, cancel, [cancel] { cancel->click(); });
        return box;
    }

private:
    QString folder_;
    void Record(const char* kind, const QString& text, const QString& informative) {
        QString shown = informative;
        shown.replace(folder_, FromView(cadrimo::test_support::kFolderPlaceholder));
        boxes.push_back(
            {{"kind", kind}, {"text", text.toStdString()}, {"informative", shown.toStdString()}});
    }
};

json Files(const fs::path& folder) {
    json files = json::object();
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// The control with the focus: the selector's own line edit counts as the selector.
std::string Focused() {
    const QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && qobject_cast<const QComboBox*>(focus->parentWidget()) != nullptr) {
        focus = focus->parentWidget();
    }
    return focus == nullptr ? "none" : focus->objectName().toStdString();
}

json Run(const TWindowCase& c) {
    const QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    TRecordingPresenter presenter(dir.path());
    cadrimo::ui::Tform1 window(presenter, folder);
    window.show();
    // Active, as the user's window is: a click then moves the focus as theirs does.
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) {
        throw std::runtime_error("the window did not become active");
    }
    window.findChild<QComboBox*>("cmbSelect")->setCurrentIndex(c.project);
    for (const auto& [control, text] : c.texts) {
        window.findChild<QLineEdit*>(FromView(control))->setText(QString::fromStdString(text));
    }
    json fields = json::object();
    fields["lbledtDivide"] = window.findChild<QLineEdit*>("lbledtDivide")->text().toStdString();
    std::optional<cadrimo::test_support::THeldFolder> held;
    if (c.held) {
        held.emplace(folder, cadrimo::TLockKind::Exclusive, "other-run");
    }
    QTest::mouseClick(window.findChild<QPushButton*>("btnCalculate"), Qt::LeftButton);
    for (const char* field : {"ledtT1", "ledtT2", "ledtT3", "ledtT4", "ledtZ"}) {
        fields[field] = window.findChild<QLineEdit*>(field)->text().toStdString();
    }
    return {{"name", c.name},
            {"fields", fields},
            {"boxes", presenter.boxes},
            {"focus", Focused()},
            {"files", Files(folder)}};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: window_cases_expected OUTPUT.json\n";
        return 2;
    }
    const QApplication application(argc, argv);
    try {
        json cases = json::array();
        for (const TWindowCase& c : cadrimo::test_support::WindowCases()) {
            cases.push_back(Run(c));
        }
        std::ofstream out(argv[1], std::ios::binary);
        out << cases.dump(1) << '\n';
        if (!out.flush()) {
            throw std::runtime_error(std::string("cannot write ") + argv[1]);
        }
    } catch (const std::exception& error) {
        std::cerr << "window_cases_expected: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
