// The binding of the window's controls: a control built as its class is handed out; one built
// as another class, not built at all, or not in the table, stops the binding with its name.

#include "ui/control_binding.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstddef>
#include <stdexcept>
#include <string_view>

using cadrimo::ui::kControls;
using cadrimo::ui::TBuiltControls;

namespace {

std::size_t RowOf(std::string_view name) {
    return static_cast<std::size_t>(cadrimo::ui::FindControl(name) - kControls.data());
}

} // namespace

class TControlBindingTest : public QObject {
    Q_OBJECT

private slots:
    void handsOutTheControlOfItsName() {
        QWidget panel;
        auto* xtal = new QLineEdit(&panel);
        auto* calculate = new QPushButton(&panel);
        TBuiltControls built;
        built.Add(RowOf("edtXtal"), xtal);
        built.Add(RowOf("btnCalculate"), calculate);
        QCOMPARE(built.Get<QLineEdit>("edtXtal"), xtal);
        QCOMPARE(built.Get<QWidget>("edtXtal"), xtal);
        QCOMPARE(built.Get<QPushButton>("btnCalculate"), calculate);
    }

    void namesAControlItCannotHandOut() {
        QWidget panel;
        TBuiltControls built;
        built.Add(RowOf("edtXtal"), new QLabel(&panel));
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
        QCOMPARE(failure([&] { built.Get<QLineEdit>("edtXtl"); }),
                 QString("control edtXtl is not built as QLineEdit"));
    }
};

QTEST_MAIN(TControlBindingTest)
#include "control_binding_test.moc"
