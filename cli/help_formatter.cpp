/*
 * Changes two parts of CLI11's help: the option column shrinks to type and default, and the
 * description gains the options it cannot be combined with.
 */
#include "cli/help_formatter.h"

#include <sstream>

namespace cadrimo {

std::string THelpFormatter::make_option_opts(const CLI::Option* opt) const {
    if (!opt->get_option_text().empty()) {
        return " " + opt->get_option_text();
    }
    std::ostringstream out;
    // A type size of 0 marks a flag, which takes no value to describe.
    if (opt->get_type_size() != 0) {
        if (!opt->get_type_name().empty()) {
            out << " " << get_label(opt->get_type_name());
        }
        if (!opt->get_default_str().empty()) {
            out << "=" << opt->get_default_str();
        }
    }
    return out.str();
}

std::string THelpFormatter::make_option_desc(const CLI::Option* opt) const {
    std::string text = opt->get_description();
    const auto& excludes = opt->get_excludes();
    std::size_t i = 0;
    for (const CLI::Option* other : excludes) {
        // Three excluded options read "; not with --a, --b or --c".
        text += i == 0 ? "; not with " : i + 1 == excludes.size() ? " or " : ", ";
        text += other->get_name();
        ++i;
    }
    return text;
}

} // namespace cadrimo
