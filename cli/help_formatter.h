#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace cadrimo {

// --help as CLI11 writes it, but with the options an option excludes said after its
// description ("; not with --dry-run or --print"), where they read as part of what it does
// rather than of its name. No option of cadrimo-calc is required, repeated or read from the
// environment, so the option's column shows its type and default alone.
class THelpFormatter : public CLI::Formatter {
public:
    std::string make_option_opts(const CLI::Option* opt) const override;
    std::string make_option_desc(const CLI::Option* opt) const override;
};

} // namespace cadrimo
