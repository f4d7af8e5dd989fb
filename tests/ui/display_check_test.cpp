// When the application refuses to start Qt for want of a display, and what it says then.

#include "ui/display_check.h"

#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>

class TDisplayCheckTest : public QObject {
    Q_OBJECT

private slots:
    void missingDisplay_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("unset"); // empty: Qt may start
        QTest::newRow("default, nothing") << ""
                                          << ""
                                          << ""
                                          << "DISPLAY/WAYLAND_DISPLAY";
        QTest::newRow("default, X11") << ""
                                      << ":0"
                                      << ""
                                      << "";
        QTest::newRow("default, Wayland") << ""
                                          << ""
                                          << "wayland-0"
                                          << "";
        QTest::newRow("xcb, nothing") << "xcb"
                                      << ""
                                      << ""
                                      << "DISPLAY";
        QTest::newRow("xcb, Wayland only") << "xcb"
                                           << ""
                                           << "wayland-0"
                                           << "DISPLAY";
        QTest::newRow("xcb, X11") << "xcb"
                                  << ":1"
                                  << ""
                                  << "";
        QTest::newRow("wayland, X11 only") << "wayland-egl"
                                           << ":1"
                                           << ""
                                           << "WAYLAND_DISPLAY";
        QTest::newRow("offscreen") << "offscreen"
                                   << ""
                                   << ""
                                   << "";
        QTest::newRow("list ending offscreen") << "xcb;offscreen"
                                               << ""
                                               << ""
                                               << "";
        QTest::newRow("list of displays") << "wayland;xcb"
                                          << ":0"
                                          << ""
                                          << "";
        QTest::newRow("list, nothing") << "wayland;xcb"
                                       << ""
                                       << ""
                                       << "DISPLAY/WAYLAND_DISPLAY";
    }
    void missingDisplay() {
        QFETCH(QString, platform);
        QFETCH(QString, display);
        QFETCH(QString, wayland);
        QFETCH(QString, unset);
        const std::string message = cadrimo::ui::MissingDisplayMessage(
            platform.toStdString(), display.toStdString(), wayland.toStdString());
        const std::string expected = unset.isEmpty() ? std::string()
                                                     : "cadrimo: no display is available (" +
                                                           unset.toStdString() + " not set).";
        QCOMPARE(message, expected);
    }

    void requestedPlatform() {
        const char* withOption[] = {"cadrimo", "-style", "fusion", "-platform", "offscreen"};
        QCOMPARE(cadrimo::ui::RequestedPlatform(5, withOption, "xcb"), std::string("offscreen"));
        const char* withLongOption[] = {"cadrimo", "--platform", "vnc"};
        QCOMPARE(cadrimo::ui::RequestedPlatform(3, withLongOption, nullptr), std::string("vnc"));
        // A -platform without its value is Qt's to refuse.
        const char* dangling[] = {"cadrimo", "-platform"};
        QCOMPARE(cadrimo::ui::RequestedPlatform(2, dangling, "xcb"), std::string("xcb"));
        const char* plain[] = {"cadrimo"};
        QCOMPARE(cadrimo::ui::RequestedPlatform(1, plain, nullptr), std::string());
    }

    void unreachableDisplay() {
        QCOMPARE(cadrimo::ui::UnreachableDisplayMessage(":97", ""),
                 std::string("cadrimo: the display could not be opened (DISPLAY=:97)."));
        QCOMPARE(cadrimo::ui::UnreachableDisplayMessage(":97", "wayland-1"),
                 std::string("cadrimo: the display could not be opened (DISPLAY=:97, "
                             "WAYLAND_DISPLAY=wayland-1)."));
    }

    // cadrimo-calc beside an installed cadrimo, else in the build tree's cli/; nothing else.
    void commandLineFrontEndIsFound() {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const std::filesystem::path base = root.path().toStdString();
        for (const char* dir :
             {"usr/bin", "build/ui", "build/cli", "lonely/bin", "both/bin", "both/cli"}) {
            std::filesystem::create_directories(base / dir);
        }
        for (const char* file : {"usr/bin/cadrimo-calc", "build/cli/cadrimo-calc",
                                 "both/bin/cadrimo-calc", "both/cli/cadrimo-calc"}) {
            std::ofstream(base / file) << "#!/bin/sh\n";
        }
        // A folder of that name is no program.
        std::filesystem::create_directories(base / "lonely/cli/cadrimo-calc");
        using cadrimo::ui::FindCommandLineFrontEnd;
        QCOMPARE(FindCommandLineFrontEnd(base / "usr/bin/cadrimo"), base / "usr/bin/cadrimo-calc");
        QCOMPARE(FindCommandLineFrontEnd(base / "build/ui/cadrimo"),
                 base / "build/cli/cadrimo-calc");
        QCOMPARE(FindCommandLineFrontEnd(base / "both/bin/cadrimo"),
                 base / "both/bin/cadrimo-calc");
        QCOMPARE(FindCommandLineFrontEnd(base / "lonely/bin/cadrimo"), std::filesystem::path());
    }

    void commandLineAdviceNamesThePath() {
        using cadrimo::ui::CommandLineAdvice;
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
        QCOMPARE(CommandLineAdvice({}),
                 std::string("The same calculation runs on the command line with cadrimo-calc.\n"));
    }
};

QTEST_APPLESS_MAIN(TDisplayCheckTest)
#include "display_check_test.moc"
