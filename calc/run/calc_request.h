#pragma once

#include <string>

namespace cadrimo {

// The field texts and selected project of one Calculate, as the window holds them. The texts are
// UTF-8; notices and errors quote them byte for byte. Which control, option and key gives each
// text is kRequestFields' (request_fields.h).
struct TCalcRequest {
    std::string xtalText = "10";
    std::string ifText = "10";
    std::string predividerText = "1";
    std::string expectedText = "1000000";
    std::string observedText = "1000000";
    std::string expectedUText = "1000000";
    std::string observedUText = "1000000";
    int projectIndex = 0;        // cmbSelect, -1 when no entry is selected
    char decimalSeparator = '.'; // the user's locale's, for the predivider check
};

} // namespace cadrimo
