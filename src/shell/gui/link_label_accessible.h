// What a screen reader is told about the clickable labels: a LinkLabel is
// a link and a ClickableLabel (a menu title) a button that opens a menu,
// each named by its text, with a press action that clicks it. Qt alone
// would call them static text.
//
// InstallLinkLabelAccessibility registers the factory once per process; the
// labels call it when they are made. User-interface thread only.
#pragma once

namespace vorn {

void InstallLinkLabelAccessibility();

}  // namespace vorn
