// When the application refuses to start Qt for want of a display, and what it says then.

#include "ui/display_check.h"

#include <QTest>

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
        const std::string expected =
            unset.isEmpty() ? std::string()
                            : "cadrimo: no display is available (" + unset.toStdString() +
                                  " not set); use cadrimo-calc for the command line.";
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
                 std::string("cadrimo: the display could not be opened (DISPLAY=:97); use "
                             "cadrimo-calc for the command line."));
        QCOMPARE(cadrimo::ui::UnreachableDisplayMessage(":97", "wayland-1"),
                 std::string("cadrimo: the display could not be opened (DISPLAY=:97, "
                             "WAYLAND_DISPLAY=wayland-1); use cadrimo-calc for the command "
                             "line."));
    }
};

QTEST_APPLESS_MAIN(TDisplayCheckTest)
#include "display_check_test.moc"
