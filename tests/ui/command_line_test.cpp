// The command line of the window: help and version, and the folder the include files go to.

#include "fake_presenter.h"
#include "ui/command_line.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using cadrimo::ui::ChooseOutputDir;
using cadrimo::ui::InformationRequested;

class TCommandLineTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir root_;

    QString Root() const { return root_.path(); }
    std::filesystem::path RootPath(const QString& below = {}) const {
        return QFile::encodeName(QDir::cleanPath(root_.path() + "/" + below)).toStdString();
    }

private slots:
    void initTestCase() {
        QVERIFY(root_.isValid());
        QVERIFY(QDir(Root()).mkpath("firmware/counter"));
        QVERIFY(QDir(Root()).mkpath(QString::fromUtf8("Z\xC3\xA4hler mit Leerzeichen")));
        QFile file(Root() + "/notes.txt");
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    void helpAndVersion() {
        const auto help = InformationRequested({"cadrimo", "--help"});
        QVERIFY(help.has_value());
        QVERIFY2(help->startsWith("Usage: cadrimo [options] [DIR]\n"), qPrintable(*help));
        for (const char* line : {"-h, --help", "-v, --version", "--ask-folder", "DIR "}) {
            QVERIFY2(help->contains(line), line);
        }
        QCOMPARE(InformationRequested({"cadrimo", "-h"}), help);
        QCOMPARE(InformationRequested({"cadrimo", "--version"}), QString("cadrimo 20081215\n"));
        QCOMPARE(InformationRequested({"cadrimo", "-v"}), QString("cadrimo 20081215\n"));
        // The toolkit's own options do not hide a request for help.
        QCOMPARE(InformationRequested({"cadrimo", "-platform", "offscreen", "--help"}), help);
        QCOMPARE(InformationRequested({"cadrimo"}), std::nullopt);
        QCOMPARE(InformationRequested({"cadrimo", Root()}), std::nullopt);
        QCOMPARE(InformationRequested({"cadrimo", "--bogus"}), std::nullopt);
    }

    void outputDir_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("dir");     // below the root; with the problem empty
        QTest::addColumn<QString>("problem"); // %1 for the root
        QTest::newRow("none: the working directory") << QStringList{} << ""
                                                     << "";
        QTest::newRow("absolute") << QStringList{"%1/firmware/counter"} << "firmware/counter"
                                  << "";
        QTest::newRow("relative, with a trailing slash")
            << QStringList{"firmware/counter/"} << "firmware/counter"
            << "";
        QTest::newRow("dot dot") << QStringList{"firmware/counter/.."} << "firmware"
                                 << "";
        QTest::newRow("blanks and umlaut")
            << QStringList{QString::fromUtf8("Z\xC3\xA4hler mit Leerzeichen")}
            << QString::fromUtf8("Z\xC3\xA4hler mit Leerzeichen") << "";
        QTest::newRow("missing") << QStringList{"%1/firmware/timer"} << ""
                                 << "the folder '%1/firmware/timer' does not exist";
        QTest::newRow("a file") << QStringList{"notes.txt"} << ""
                                << "'notes.txt' is not a folder";
        QTest::newRow("two folders") << QStringList{"firmware", "firmware/counter"} << ""
                                     << "one folder at most, not 2 (see cadrimo --help)";
        QTest::newRow("unknown option") << QStringList{"--output", "firmware"} << ""
                                        << "unknown option 'output' (see cadrimo --help)";
    }
    void outputDir() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, dir);
        QFETCH(QString, problem);
        QStringList line{"cadrimo"};
        for (const QString& argument : arguments) {
            line << QString(argument).replace("%1", Root());
        }
        const cadrimo::ui::TOutputChoice choice = ChooseOutputDir(line, Root());
        QCOMPARE(choice.problem, QString(problem).replace("%1", Root()));
        QCOMPARE(choice.dir, problem.isEmpty() ? RootPath(dir) : std::filesystem::path());
        QVERIFY(!choice.ask);
    }

    // The desktop's start: asked at the first Calculate unless a folder came with it.
    void askFolder() {
        const auto none = ChooseOutputDir({"cadrimo", "--ask-folder"}, Root());
        QVERIFY(none.ask);
        QCOMPARE(none.dir, std::filesystem::path());
        QCOMPARE(none.problem, QString());
        const auto given = ChooseOutputDir({"cadrimo", "--ask-folder", "firmware"}, Root());
        QVERIFY(!given.ask);
        QCOMPARE(given.dir, RootPath("firmware"));
        const auto missing = ChooseOutputDir({"cadrimo", "--ask-folder", "timer"}, Root());
        QVERIFY(!missing.ask);
        QCOMPARE(missing.problem, QString("the folder 'timer' does not exist"));
    }

    // On standard error for a terminal, and in an error box for the desktop.
    void startProblemIsReportedTwice() {
        TFakePresenter presenter;
        std::FILE* err = std::tmpfile();
        QVERIFY(err != nullptr);
        cadrimo::ui::ReportStartProblem("the folder '/srv/fw' does not exist", presenter, err);
        std::rewind(err);
        char line[200] = {};
        QVERIFY(std::fgets(line, sizeof line, err) != nullptr);
        std::fclose(err);
        QCOMPARE(QString(line), QString("cadrimo: the folder '/srv/fw' does not exist\n"));
        QCOMPARE(presenter.errors, QStringList{"The folder '/srv/fw' does not exist."});
        QVERIFY(presenter.notices.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TCommandLineTest)
#include "command_line_test.moc"
