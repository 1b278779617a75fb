// The application object of the Qt programs. Every handler catches its own
// errors, since Qt does not let exceptions pass through its frames; one that
// still escapes an event handler is shown in a message box through the
// prompts as a last resort, and the event loop goes on, instead of ending the
// process.
#pragma once

#include <QApplication>

namespace kw {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // How many exceptions have reached notify() so far: each one is a
    // handler that let it through Qt's frames. Tests check that none does.
    static int EscapedErrors();
};

} // namespace kw
