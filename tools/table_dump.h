#pragma once

#include <nlohmann/json.hpp>

namespace cadrimo {

// The program's tables as one document: the projects, the include files' names, the window's
// controls with their labels' boxes and the controls' help. The build writes the manual page
// and the completion from it; the page's tests hold the page against it.
nlohmann::ordered_json TablesDocument();

} // namespace cadrimo
