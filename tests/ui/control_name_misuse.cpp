// A control named by a literal, as the window and its tests name them. Built plainly it
// compiles; each misuse that a definition selects must stop the build on the check that names
// it (control_name_checks.cmake builds them).

#include "ui/control_binding.h"

#if defined(CADRIMO_MISTYPED_NAME)
constexpr cadrimo::ui::TControlName<QLineEdit> kName("edtXtl");
#elif defined(CADRIMO_WRONG_CLASS)
constexpr cadrimo::ui::TControlName<QLineEdit> kName("lblXtal");
#else
constexpr cadrimo::ui::TControlName<QLineEdit> kName("edtXtal");
#endif

std::size_t ControlNameMisuseRow() {
    return kName.Row();
}
