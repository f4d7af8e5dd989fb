// The command line of the window: help and version, and the folder the include files go to.

#include "fake_presenter.h"
#include "ui/command_line.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using cadrimo::ui::ChooseOutputDir;
using cadrimo::ui::InformationRequested;

// The tests share one folder tree, which initTestCase builds once and cleanupTestCase removes.
// They hand its root to ChooseOutputDir as the working directory, so none has to change the
// directory of the process. Each slot ending in _data supplies the rows for the slot of the same
// name, which runs once per row.
class TCommandLineTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir root_;

    QString Root() const { return root_.path(); }
    // The same path as Root(), but as the bytes the file system uses, so that a name that is not
    // UTF-8 can be appended without passing through a QString.
    QByteArray RootBytes() const { return QFile::encodeName(root_.path()); }
    // `a` and `b` lead to one folder, as the system finds them.
    static bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
        // stat follows links, and device and inode together identify a folder, so root/lnk and
        // root/firmware/counter count as the same. A path that cannot be read makes the answer
        // false.
        struct stat first {};
        struct stat second {};
        return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
               first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }

private slots:
    void initTestCase() {
        QVERIFY(root_.isValid());
        // Some of these exist to catch a wrong result: x lies both in the root and in firmware,
        // and -neg lies in the root but not in firmware. The umlaut is written once as UTF-8 (C3
        // A4) and once as the single byte E4.
        for (const QByteArray& folder :
             {QByteArray("firmware/counter"), QByteArray("firmware/x"), QByteArray("x"),
              QByteArray("-neg"), QByteArray("Z\xC3\xA4hler mit Leerzeichen"),
              QByteArray("Z\xE4hler latin-1")}) {
            QVERIFY(
                std::filesystem::create_directories((RootBytes() + "/" + folder).toStdString()));
        }
        // The target is relative to the root that holds the link. So lnk/.. is firmware and not
        // the root, and lnk/../x is firmware/x.
        QVERIFY(::symlink("firmware/counter", (RootBytes() + "/lnk").constData()) == 0);
        for (const char* name : {"/notes.txt", "/firmware/counter/counter.asm"}) {
            QFile file(Root() + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }

    // Qt cannot name what is not UTF-8, so QTemporaryDir would leave it behind.
    void cleanupTestCase() { std::filesystem::remove_all(RootBytes().toStdString()); }

    void helpAndVersion() {
        const auto help = InformationRequested({"cadrimo", "--help"});
        QVERIFY(help.has_value());
        QVERIFY2(help->startsWith("Usage: cadrimo [options] [DIR]\n"), qPrintable(*help));
        for (const char* line : {"-h, --help", "-v, --version", "--ask-folder", "DIR "}) {
            QVERIFY2(help->contains(line), line);
        }
        // The text checked above is the yardstick for the other ways to ask for help.
        QCOMPARE(InformationRequested({"cadrimo", "-h"}), help);
        QCOMPARE(InformationRequested({"cadrimo", "--version"}), QString("cadrimo 20081215\n"));
        QCOMPARE(InformationRequested({"cadrimo", "-v"}), QString("cadrimo 20081215\n"));
        // The toolkit's own options do not hide a request for help.
        QCOMPARE(InformationRequested({"cadrimo", "-platform", "offscreen", "--help"}), help);
        QCOMPARE(InformationRequested({"cadrimo"}), std::nullopt);
        QCOMPARE(InformationRequested({"cadrimo", Root()}), std::nullopt);
        // An unknown option is no request for information. It gives nullopt here and is reported
        // as a mistake by UsageMistake and ChooseOutputDir.
        QCOMPARE(InformationRequested({"cadrimo", "--bogus"}), std::nullopt);
    }

    // dir holds the exact spelling expected and folder the place it must lead to. A row with a
    // problem leaves both empty; without a problem, an empty dir or folder means the root itself.
    void outputDir_data() {
        QTest::addColumn<QByteArrayList>("arguments"); // %1 for the root
        QTest::addColumn<QByteArray>("dir");           // as it is joined to the root
        QTest::addColumn<QByteArray>("folder");        // the folder it is, below the root
        QTest::addColumn<QString>("problem");          // %1 for the root
        QTest::newRow("none: the working directory")
            << QByteArrayList{} << QByteArray() << QByteArray() << "";
        QTest::newRow("absolute") << QByteArrayList{"%1/firmware/counter"}
                                  << QByteArray("%1/firmware/counter")
                                  << QByteArray("firmware/counter") << "";
        // Paths compare element by element and a trailing slash adds an empty last element, so the
        // result must have dropped it to match.
        QTest::newRow("relative, with a trailing slash")
            << QByteArrayList{"firmware/counter/"} << QByteArray("%1/firmware/counter")
            << QByteArray("firmware/counter") << "";
        // The single dots must be gone from the result, as each would be an element of its own.
        // Doubled slashes make no difference to the comparison.
        QTest::newRow("dots and slashes")
            << QByteArrayList{"./firmware//./counter/."} << QByteArray("%1/firmware/counter")
            << QByteArray("firmware/counter") << "";
        QTest::newRow("the working directory")
            << QByteArrayList{"."} << QByteArray("%1") << QByteArray() << "";
        // Unlike a single dot, dot dot stays in the spelling, because after a link it cannot be
        // worked out from the text alone.
        QTest::newRow("dot dot") << QByteArrayList{"firmware/counter/.."}
                                 << QByteArray("%1/firmware/counter/..") << QByteArray("firmware")
                                 << "";
        // Lexical cleaning would give %1/x, which exists too.
        QTest::newRow("dot dot after a link")
            << QByteArrayList{"lnk/../x"} << QByteArray("%1/lnk/../x") << QByteArray("firmware/x")
            << "";
        // Behind -- a leading dash no longer makes an option, so -neg is taken as DIR.
        QTest::newRow("after --") << QByteArrayList{"--", "-neg"} << QByteArray("%1/-neg")
                                  << QByteArray("-neg") << "";
        QTest::newRow("blanks and umlaut") << QByteArrayList{"Z\xC3\xA4hler mit Leerzeichen"}
                                           << QByteArray("%1/Z\xC3\xA4hler mit Leerzeichen")
                                           << QByteArray("Z\xC3\xA4hler mit Leerzeichen") << "";
        // E4 followed by h is not valid UTF-8. The row passes only if the name keeps its bytes all
        // the way into the resulting path.
        QTest::newRow("not UTF-8")
            << QByteArrayList{"Z\xE4hler latin-1"} << QByteArray("%1/Z\xE4hler latin-1")
            << QByteArray("Z\xE4hler latin-1") << "";
        // The message quotes the argument as it was given: absolute here, and still relative in
        // the row for lnk/../-neg.
        QTest::newRow("missing") << QByteArrayList{"%1/firmware/timer"} << QByteArray()
                                 << QByteArray() << "the folder '%1/firmware/timer' does not exist";
        // The message is text to be shown, so the E4 byte appears in it as the replacement
        // character U+FFFD, which is EF BF BD in UTF-8.
        QTest::newRow("missing, not UTF-8")
            << QByteArrayList{"Z\xE4hler"} << QByteArray() << QByteArray()
            << QString::fromUtf8("the folder 'Z\xEF\xBF\xBDhler' does not exist");
        // Lexically %1/-neg, which exists.
        QTest::newRow("missing past a link")
            << QByteArrayList{"lnk/../-neg"} << QByteArray() << QByteArray()
            << "the folder 'lnk/../-neg' does not exist";
        // A file means the folder that holds it.
        QTest::newRow("a file") << QByteArrayList{"notes.txt"} << QByteArray("%1") << QByteArray()
                                << "";
        QTest::newRow("a file in a folder")
            << QByteArrayList{"firmware/counter/counter.asm"} << QByteArray("%1/firmware/counter")
            << QByteArray("firmware/counter") << "";
        // Both folders exist, so it is their number alone that is refused.
        QTest::newRow("two folders")
            << QByteArrayList{"firmware", "firmware/counter"} << QByteArray() << QByteArray()
            << "one folder at most, not 2 (see cadrimo --help)";
        QTest::newRow("unknown option")
            << QByteArrayList{"--output", "firmware"} << QByteArray() << QByteArray()
            << "unknown option 'output' (see cadrimo --help)";
    }
    void outputDir() {
        QFETCH(QByteArrayList, arguments);
        QFETCH(QByteArray, dir);
        QFETCH(QByteArray, folder);
        QFETCH(QString, problem);
        std::vector<std::string> line{"cadrimo"};
        for (const QByteArray& argument : arguments) {
            // replace changes the array in place, so it works on a copy of the constant argument.
            // The argument stays bytes until it becomes a std::string, which keeps the E4 names
            // intact.
            line.push_back(QByteArray(argument).replace("%1", RootBytes()).toStdString());
        }
        const std::filesystem::path root = RootBytes().toStdString();
        const cadrimo::ui::TOutputChoice choice = ChooseOutputDir(line, root);
        QCOMPARE(choice.problem, QString(problem).replace("%1", Root()));
        // With a problem reported, dir must stay empty and must not fall back to the root.
        if (!problem.isEmpty()) {
            QCOMPARE(choice.dir, std::filesystem::path());
            return;
        }
        const std::filesystem::path expected =
            dir.isEmpty()
                ? root
                : std::filesystem::path(QByteArray(dir).replace("%1", RootBytes()).toStdString());
        QCOMPARE(choice.dir, expected);
        // The spelling was checked above; this checks where it leads. For lnk/../x the two differ:
        // the text suggests root/x, but the folder is firmware/x.
        QVERIFY(SameFolder(choice.dir, folder.isEmpty() ? root : root / folder.toStdString()));
        // Without --ask-folder nothing is asked, not even when no DIR was given.
        QVERIFY(!choice.ask);
    }

    // Only a file given for DIR is named as where the folder came from.
    void aFileIsNamedAsWhereTheFolderCameFrom() {
        const std::filesystem::path root = RootBytes().toStdString();
        // Both calls choose firmware/counter. Just the first sets fromFile, and to the bare file
        // name without its folders.
        QCOMPARE(ChooseOutputDir({"cadrimo", "firmware/counter/counter.asm"}, root).fromFile,
                 QString("counter.asm"));
        QCOMPARE(ChooseOutputDir({"cadrimo", "firmware/counter"}, root).fromFile, QString());
    }

    // Qt's own options, which it takes out of the arguments itself, are no mistake and no DIR;
    // what is left is judged before a display is needed.
    void usageMistakes_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QString>("mistake");
        QTest::newRow("none") << QStringList{"x"} << QStringList{"x"} << "";
        // The three options cover the forms a value can take: a separate argument, one joined by
        // an equals sign, and none. If offscreen were not removed with -platform, it would be left
        // over as a folder.
        QTest::newRow("Qt's options with their values")
            << QStringList{"-platform", "offscreen", "--style=fusion", "-reverse", "x"}
            << QStringList{"x"} << "";
        QTest::newRow("Qt's option with two dashes")
            << QStringList{"--qwindowtitle", "T", "x"} << QStringList{"x"} << "";
        // The -- itself is kept too. Without it, the name behind it would look like an option
        // again to whoever reads the remaining arguments.
        QTest::newRow("after --, a name like an option")
            << QStringList{"--", "-platform"} << QStringList{"--", "-platform"} << "";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << QStringList{"--bogus"}
                                        << "unknown option 'bogus' (see cadrimo --help)";
        // :1 goes together with -display, so two folders are counted and not three.
        QTest::newRow("two folders beside Qt's option")
            << QStringList{"a", "-display", ":1", "b"} << QStringList{"a", "b"}
            << "one folder at most, not 2 (see cadrimo --help)";
    }
    void usageMistakes() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, kept);
        QFETCH(QString, mistake);
        std::vector<std::string> line{"cadrimo"};
        for (const QString& argument : arguments) {
            line.push_back(argument.toStdString());
        }
        const std::vector<std::string> left = cadrimo::ui::WithoutToolkitOptions(line);
        QStringList shown;
        // The program's name stays at index 0, and the rows do not list it, so the comparison
        // starts at 1.
        for (std::size_t i = 1; i < left.size(); ++i) {
            shown << QString::fromStdString(left[i]);
        }
        QCOMPARE(shown, kept);
        // No mistake comes back as nullopt and is turned into a null QString, which compares equal
        // to the empty text in the rows.
        QCOMPARE(cadrimo::ui::UsageMistake(left).value_or(QString()), mistake);
    }

    // The desktop's start: asked at the first Calculate unless a folder came with it.
    void askFolder() {
        const std::filesystem::path root = RootBytes().toStdString();
        const auto none = ChooseOutputDir({"cadrimo", "--ask-folder"}, root);
        QVERIFY(none.ask);
        // dir is empty here and not the root: with --ask-folder the working directory is no silent
        // default, as it is for a start without arguments.
        QCOMPARE(none.dir, std::filesystem::path());
        QCOMPARE(none.problem, QString());
        const auto given = ChooseOutputDir({"cadrimo", "--ask-folder", "firmware"}, root);
        QVERIFY(!given.ask);
        QVERIFY(SameFolder(given.dir, root / "firmware"));
        const auto missing = ChooseOutputDir({"cadrimo", "--ask-folder", "timer"}, root);
        // A folder that was named but is missing is a problem to report and does not bring the
        // question back.
        QVERIFY(!missing.ask);
        QCOMPARE(missing.problem, QString("the folder 'timer' does not exist"));
    }

    // On standard error for a terminal, and in an error box for the desktop.
    void startProblemIsReportedTwice() {
        TFakePresenter presenter;
        // A temporary file takes the place of standard error, so the test can read the line back.
        std::FILE* err = std::tmpfile();
        QVERIFY(err != nullptr);
        cadrimo::ui::ReportStartProblem("the folder '/srv/fw' does not exist", presenter, err);
        // Besides going back to the start, this is the repositioning that C requires between
        // writing to a stream and reading from it.
        std::rewind(err);
        char line[200] = {};
        QVERIFY(std::fgets(line, sizeof line, err) != nullptr);
        std::fclose(err);
        // fgets keeps the line break, so the comparison covers it too. The stream gets the
        // program's name in front, while the box below gets a capital letter and a full stop.
        QCOMPARE(QString(line), QString("cadrimo: the folder '/srv/fw' does not exist\n"));
        QCOMPARE(presenter.errors, QStringList{"The folder '/srv/fw' does not exist."});
        QVERIFY(presenter.notices.isEmpty());
    }
};

// This main creates a QCoreApplication and no GUI application, so the tests need no display.
QTEST_GUILESS_MAIN(TCommandLineTest)
#include "command_line_test.moc"
