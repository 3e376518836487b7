// The program's icon, built into the executable: the window icon, the same
// picture that the installed copy puts into the desktop's icon theme.
//
// User-interface thread (QIcon).
#pragma once

#include <QIcon>

namespace vorn {

QIcon ProgramIcon();

}  // namespace vorn
