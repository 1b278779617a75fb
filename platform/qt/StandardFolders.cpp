// The user's standard folders.
#include "platform/qt/StandardFolders.h"

#include "platform/qt/QtText.h"

#include <QDir>
#include <QStandardPaths>

namespace kw {

std::string DocumentsFolder() {
    // The documents folder may be named without existing (a fresh account);
    // the chooser needs a folder that is there, so the home folder stands in.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    std::string path = PathFromQt(QDir::cleanPath(folder));
    return path;
}

} // namespace kw
