#pragma once

#include "ui/table/control_table.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace cadrimo::ui {

// Whether a control of `kind` is built as a T, as the window's builder makes it. Names are
// checked against this when compiled, and the built controls once more at run time, so that the
// builder and this list cannot drift apart unnoticed.
template <typename T> constexpr bool KindIsBuiltAs(TControlKind kind);
template <> constexpr bool KindIsBuiltAs<QWidget>(TControlKind) {
    return true;
}
template <> constexpr bool KindIsBuiltAs<QLabel>(TControlKind kind) {
    return kind == TControlKind::Label;
}
template <> constexpr bool KindIsBuiltAs<QComboBox>(TControlKind kind) {
    return kind == TControlKind::ComboBox;
}
template <> constexpr bool KindIsBuiltAs<QLineEdit>(TControlKind kind) {
    return kind == TControlKind::Edit || kind == TControlKind::LabeledEdit;
}
template <> constexpr bool KindIsBuiltAs<QPushButton>(TControlKind kind) {
    return kind == TControlKind::Button;
}

namespace binding_errors {
// Never defined and not constexpr: a name check that reaches one of them does not compile, and
// the compiler's message names it.
void NoControlInTheTableHasThisName();
void TheControlIsNotBuiltAsThisClass();
} // namespace binding_errors

// The name of a control of the table that is built as a T. Made from a literal, it is checked
// when compiled: a mistyped name or a class the control is not built as stops the build.
template <typename T> class TControlName {
public:
    consteval TControlName(const char* name) : row_(RowOf(name)) {}

    constexpr std::size_t Row() const { return row_; }
    constexpr std::string_view Text() const { return kControls[row_].name; }

private:
    static consteval std::size_t RowOf(std::string_view name) {
        for (std::size_t row = 0; row < kControls.size(); ++row) {
            if (kControls[row].name != name) {
                continue;
            }
            if (!KindIsBuiltAs<T>(kControls[row].kind)) {
                binding_errors::TheControlIsNotBuiltAsThisClass();
            }
            return row;
        }
        binding_errors::NoControlInTheTableHasThisName();
        return kControls.size();
    }

    std::size_t row_;
};

// The controls as they are built, one for each row of the table, handed out by name.
class TBuiltControls {
public:
    void Add(std::size_t row, QWidget* control) { controls_.at(row) = control; }

    // The control of `name`; throws, naming it, when it was not built or not as a T.
    template <typename T> T* Get(TControlName<T> name) const {
        if (auto* control = qobject_cast<T*>(controls_[name.Row()])) {
            return control;
        }
        throw std::logic_error("control " + std::string(name.Text()) + " is not built as " +
                               T::staticMetaObject.className());
    }

private:
    std::array<QWidget*, kControls.size()> controls_{};
};

} // namespace cadrimo::ui
