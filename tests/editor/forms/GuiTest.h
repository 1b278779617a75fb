// What the GUI tests share beyond their entry: running a command the way Qt
// runs it, so that a test sees whether its errors stayed inside it.
#pragma once

class QAction;

namespace kwtest {

// Triggers `action` from the event loop, as its menu item or shortcut does:
// an exception its handler let through would cross Qt's frames and reach the
// application's last resort, which kw::Application::EscapedErrors counts.
void TriggerFromEventLoop(QAction& action);

} // namespace kwtest
