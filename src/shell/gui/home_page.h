// Opening the maker's home page from the Help menu.
//
// Asks the desktop to open the address in the user's browser. Where nothing
// opens it (no browser, no desktop services), a message says so and shows
// the address, selectable, so the user can copy it. User-interface thread
// only; the message is modal.
#pragma once

#include <string>

class QWidget;

namespace vorn {

void OpenHomePage(QWidget* parent, const std::string& address);

}  // namespace vorn
