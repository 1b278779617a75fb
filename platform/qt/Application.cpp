// The application object that reports errors escaping event handlers.
#include "platform/qt/Application.h"

#include "platform/qt/ErrorReport.h"

#include <exception>

namespace kw {

namespace {

int escapedErrors = 0;

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ++escapedErrors;
        ShowError(e);
    }
    return false;
}

int Application::EscapedErrors() {
    return escapedErrors;
}

} // namespace kw
