// Qt's own texts follow the desktop's language; the window and its boxes keep theirs and stay
// left to right. Run once in German and once in Arabic, which is written right to left.

#include "fake_presenter.h"
#include "ui/desktop_language.h"
#include "ui/main_window.h"
#include "ui/message_presenter.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <memory>

class TDesktopLanguageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { cadrimo::ui::FollowDesktopLanguage(*qApp); }

    void contextMenuFollowsTheLanguage() {
        QLineEdit edit;
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        const QString undo = menu->actions().front()->text().section('\t', 0, 0);
        QCOMPARE(undo, qEnvironmentVariable("CADRIMO_TEST_UNDO"));
    }

    void windowAndBoxesKeepTheirTextsLeftToRight() {
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        TFakePresenter presenter;
        const cadrimo::ui::Tform1 window(presenter);
        QCOMPARE(window.layoutDirection(), Qt::LeftToRight);
        QCOMPARE(window.findChild<QPushButton*>("btnCalculate")->text(), QString("&Calculate"));
        const auto box = cadrimo::ui::MakeErrorBox(nullptr, "Integer overflow");
        QCOMPARE(box->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(box->findChild<QPushButton*>("btnOk")->text(), QString("OK"));
    }
};

QTEST_MAIN(TDesktopLanguageTest)
#include "desktop_language_test.moc"
