#pragma once

#include <string>

namespace cadrimo {

// The field texts and selected project of one Calculate, as the window holds them. The texts are
// UTF-8; notices and errors quote them byte for byte.
struct TCalcRequest {
    std::string xtalText = "10";           // edtXtal
    std::string ifText = "10";             // edtIF
    std::string predividerText = "1";      // lbledtDivide
    std::string expectedText = "1000000";  // edtExpected
    std::string observedText = "1000000";  // edtObserved
    std::string expectedUText = "1000000"; // edtExpectedU
    std::string observedUText = "1000000"; // edtObservedU
    int projectIndex = 0;                  // cmbSelect, -1 when no entry is selected
    char decimalSeparator = '.';           // the user's locale's, for the predivider check
};

} // namespace cadrimo
