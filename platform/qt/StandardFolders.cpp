// The user's standard folders.
#include "platform/qt/StandardFolders.h"

#include "platform/FileSystem.h"
#include "platform/qt/QtText.h"

#include <QDir>
#include <QStandardPaths>
#include <cstdlib>

namespace kw {

std::string DocumentsFolder() {
    // Qt reads folder names as text and loses the bytes of one that is not
    // UTF-8, so the home folder is taken as the system gives it, cleaned as a
    // path, and Qt's reading of it stands only for the part below it.
    const QString qtHome = QDir::cleanPath(QDir::homePath());
    const char* given = std::getenv("HOME");
    const std::string home = given && given[0] == '/' ? CleanPath(given) : PathFromQt(qtHome);

    const QString named =
        QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    std::string documents;
    if (named == qtHome)
        documents = home;
    else if (qtHome != QLatin1String("/") && named.startsWith(qtHome + QLatin1Char('/')))
        documents = CleanPath(home + PathFromQt(named.mid(qtHome.size())));
    else
        documents = PathFromQt(named);
    // The documents folder may be named without existing (a fresh account);
    // the chooser needs a folder that is there, so the home folder stands in.
    if (named.isEmpty() || !DirectoryExists(documents))
        documents = home;
    return documents;
}

} // namespace kw
