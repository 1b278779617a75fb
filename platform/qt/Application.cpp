// The application object that reports errors escaping event handlers.
#include "platform/qt/Application.h"

#include "platform/Prompts.h"

#include <exception>

namespace kw {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        CurrentPrompts().ShowMessage(e.what());
    }
    return false;
}

} // namespace kw
