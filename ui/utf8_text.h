#pragma once

#include <QString>

#include <string_view>

namespace cadrimo::ui {

// The core and the control table hold their texts as UTF-8: a field's text reaches a notice
// exactly as typed.
inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace cadrimo::ui
