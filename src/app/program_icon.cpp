#include "app/program_icon.h"

namespace vorn {

// Drawn once as a scalable picture; the icon engine renders each size the
// window system asks for.
QIcon ProgramIcon() { return QIcon(QStringLiteral(":/vorn/program-icon.svg")); }

}  // namespace vorn
