// The application object of the Qt programs. An exception that escapes an
// event handler (an I/O error while saving, say) is shown in a message box
// through the prompts, and the event loop goes on, instead of ending the
// process.
#pragma once

#include <QApplication>

namespace kw {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace kw
