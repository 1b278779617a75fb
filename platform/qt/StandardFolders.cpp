#include "platform/qt/StandardFolders.h"

#include "platform/qt/QtText.h"

#include <QStandardPaths>
#include <algorithm>

namespace kw {

std::string DocumentsFolder() {
    std::string path =
        PathFromQt(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    std::replace(path.begin(), path.end(), '/', '\\');
    while (path.size() > 1 && path.back() == '\\')
        path.pop_back();
    return path;
}

} // namespace kw
