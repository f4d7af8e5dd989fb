// The binding of the window's controls: a control built as its class is handed out; one built
// as another class, or not at all, stops the binding with the control's name.

#include "ui/control_binding.h"

#include <QTest>

#include <stdexcept>

using cadrimo::ui::TBuiltControls;
using cadrimo::ui::TControlName;

class TControlBindingTest : public QObject {
    Q_OBJECT

private slots:
    void handsOutTheControlOfItsName() {
        QWidget panel;
        auto* xtal = new QLineEdit(&panel);
        auto* calculate = new QPushButton(&panel);
        TBuiltControls built;
        built.Add(TControlName<QLineEdit>("edtXtal").Row(), xtal);
        built.Add(TControlName<QPushButton>("btnCalculate").Row(), calculate);
        QCOMPARE(built.Get<QLineEdit>("edtXtal"), xtal);
        QCOMPARE(built.Get<QWidget>("edtXtal"), xtal);
        QCOMPARE(built.Get<QPushButton>("btnCalculate"), calculate);
    }

    void namesAControlNotBuiltAsItsClass() {
        QWidget panel;
        TBuiltControls built;
        built.Add(TControlName<QWidget>("edtXtal").Row(), new QLabel(&panel));
        const auto failure = [&](auto bind) -> QString {
            try {
                bind();
            } catch (const std::logic_error& error) {
                return error.what();
            }
            return "bound";
        };
        QCOMPARE(failure([&] { built.Get<QLineEdit>("edtXtal"); }),
                 QString("control edtXtal is not built as QLineEdit"));
        QCOMPARE(failure([&] { built.Get<QLineEdit>("edtIF"); }),
                 QString("control edtIF is not built as QLineEdit"));
    }
};

QTEST_MAIN(TControlBindingTest)
#include "control_binding_test.moc"
