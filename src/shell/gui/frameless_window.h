// What the program's frameless windows (the main window, the batch window,
// the filter preview) do alike with their own caption strip and corner
// grip: centre, maximise or restore, minimise the whole program, and move
// or resize by the mouse.
#pragma once

class QEvent;
class QToolButton;
class QWidget;

namespace vorn {

class WindowDragger;

void CentreOnScreen(QWidget& window);
// Maximises or restores `window`, and shows the state on its button.
void ToggleMaximised(QWidget& window, QToolButton& maximiseButton);
// Every visible window of the program goes to the task bar: a modal window
// would otherwise leave its owner behind on screen, unusable.
void MinimiseApplication();

// A mouse event on the caption (moves) or the grip (resizes, not while
// maximised): true when the event was the drag's.
bool FollowFramelessDrag(WindowDragger& dragger, const QWidget& window, QEvent* event, bool onCaption, bool onGrip);

}  // namespace vorn
