// When the application refuses to start Qt for want of a display, and what it says then.

#include "ui/display_check.h"

#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>

// Covers the three pieces used when there is no display: the message that says so, the search for
// the command line program, and the advice that names it. The search returns a path or an empty
// one, and the advice has a wording for both.
class TDisplayCheckTest : public QObject {
    Q_OBJECT

private slots:
    void noDisplayMessage_data() {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("expected");
        // An empty value counts as not set. The message lists the variables that have a value,
        // DISPLAY first, and has a wording of its own when neither has.
        QTest::newRow("none named")
            << ""
            << ""
            << "cadrimo: no display is available (DISPLAY/WAYLAND_DISPLAY not set).";
        QTest::newRow("X11") << ":97"
                             << ""
                             << "cadrimo: the display could not be opened (DISPLAY=:97).";
        QTest::newRow("Wayland")
            << ""
            << "wayland-1"
            << "cadrimo: the display could not be opened (WAYLAND_DISPLAY=wayland-1).";
        QTest::newRow("both") << ":97"
                              << "wayland-1"
                              << "cadrimo: the display could not be opened (DISPLAY=:97, "
                                 "WAYLAND_DISPLAY=wayland-1).";
    }
    void noDisplayMessage() {
        QFETCH(QString, display);
        QFETCH(QString, wayland);
        QFETCH(QString, expected);
        QCOMPARE(cadrimo::ui::NoDisplayMessage(display.toStdString(), wayland.toStdString()),
                 expected.toStdString());
    }
    // cadrimo-calc beside an installed cadrimo, else in the build tree's cli/; nothing else.
    void commandLineFrontEndIsFound() {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const std::filesystem::path base = root.path().toStdString();
        // Four layouts: installed, build tree, one without a usable program, and one with a
        // program in both places.
        for (const char* dir :
             {"usr/bin", "build/ui", "build/cli", "lonely/bin", "both/bin", "both/cli"}) {
            std::filesystem::create_directories(base / dir);
        }
        for (const char* file : {"usr/bin/cadrimo-calc", "build/cli/cadrimo-calc",
                                 "both/bin/cadrimo-calc", "both/cli/cadrimo-calc"}) {
            // The stream is a temporary, so the file is written and closed at the end of this
            // statement, before the search looks for it.
            std::ofstream(base / file) << "#!/bin/sh\n";
        }
        // A folder of that name is no program.
        std::filesystem::create_directories(base / "lonely/cli/cadrimo-calc");
        using cadrimo::ui::FindCommandLineFrontEnd;
        // The cadrimo file itself is never created; the search works from the folder in the path
        // it is given.
        QCOMPARE(FindCommandLineFrontEnd(base / "usr/bin/cadrimo"), base / "usr/bin/cadrimo-calc");
        // build/ui holds no cadrimo-calc, so the search goes one folder up and into cli.
        QCOMPARE(FindCommandLineFrontEnd(base / "build/ui/cadrimo"),
                 base / "build/cli/cadrimo-calc");
        // With a program in both places, the one beside cadrimo wins over the one in cli.
        QCOMPARE(FindCommandLineFrontEnd(base / "both/bin/cadrimo"),
                 base / "both/bin/cadrimo-calc");
        QCOMPARE(FindCommandLineFrontEnd(base / "lonely/bin/cadrimo"), std::filesystem::path());
    }

    void commandLineAdviceNamesThePath() {
        using cadrimo::ui::CommandLineAdvice;
        // The path appears twice, in the sentence and in the example, and must be quoted alike in
        // both. A single quote within the path becomes '\'': it closes the quoted part, adds an
        // escaped quote and opens the next part.
        QCOMPARE(
            CommandLineAdvice("/usr/bin/cadrimo-calc"),
            std::string("The same calculation runs on the command line with "
                        "/usr/bin/cadrimo-calc, for example:\n"
                        "  /usr/bin/cadrimo-calc --project \"All LED\" --xtal 10 --if 10.7\n"));
        // A path the shell would split or expand is quoted.
        QCOMPARE(CommandLineAdvice("/home/me/my build's/cli/cadrimo-calc"),
                 std::string("The same calculation runs on the command line with "
                             "'/home/me/my build'\\''s/cli/cadrimo-calc', for example:\n"
                             "  '/home/me/my build'\\''s/cli/cadrimo-calc' --project \"All LED\" "
                             "--xtal 10 --if 10.7\n"));
        // An empty path, as the search returns for lonely/bin, leaves the bare program name and no
        // example.
        QCOMPARE(CommandLineAdvice({}),
                 std::string("The same calculation runs on the command line with cadrimo-calc.\n"));
    }
};

// This main creates no application object, so the tests also show that these functions work before
// Qt is started.
QTEST_APPLESS_MAIN(TDisplayCheckTest)
#include "display_check_test.moc"
