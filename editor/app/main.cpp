// kweftora, the site editor: sets up the application and its prompts, opens
// the main window and runs until the window is closed. Destroying the window
// writes the settings.
#include "editor/forms/TMain.h"
#include "platform/FileSystem.h"
#include "platform/qt/Application.h"
#include "platform/qt/QtPrompts.h"

#include <QString>

int main(int argc, char** argv) {
    // A save past the file size limit is then an error box, not a kill.
    kw::IgnoreFileSizeLimitSignal();
    kw::Application app(argc, argv);
    // The application title is the caption of plain messages. It is kept as the
    // application name, not the display name, which the windowing system would
    // append to every window's title.
    QCoreApplication::setApplicationName(QStringLiteral("Kestrune Weftora"));
    kw::QtPrompts prompts;
    kw::ScopedPrompts usePrompts(prompts);

    TMain window;
    window.show();
    return app.exec();
}
