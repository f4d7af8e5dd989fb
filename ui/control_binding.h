#pragma once

#include "ui/table/control_table.h"

#include <QWidget>

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace cadrimo::ui {

// The controls as they are built, one for each row of the table, handed out by name.
class TBuiltControls {
public:
    void Add(std::size_t row, QWidget* control) { controls_.at(row) = control; }

    // The control of `name`; throws, naming it, when the table has no such row or the control
    // was not built, or not as a T.
    template <typename T> T* Get(std::string_view name) const {
        for (std::size_t row = 0; row < kControls.size(); ++row) {
            if (kControls[row].name != name) {
                continue;
            }
            if (auto* control = qobject_cast<T*>(controls_[row])) {
                return control;
            }
            break;
        }
        throw std::logic_error("control " + std::string(name) + " is not built as " +
                               T::staticMetaObject.className());
    }

private:
    std::array<QWidget*, kControls.size()> controls_{};
};

} // namespace cadrimo::ui
