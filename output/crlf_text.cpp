/*
 * Joins lines into one string, ending the last one too; no lines give an empty string.
 */
#include "output/crlf_text.h"

namespace cadrimo {

std::string CrLfText(const std::vector<std::string>& lines) {
    std::string content;
    for (const std::string& line : lines) {
        content += line;
        content += "\r\n";
    }
    return content;
}

} // namespace cadrimo
