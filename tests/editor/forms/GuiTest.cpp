// Running commands from the event loop in the GUI tests.
#include "tests/editor/forms/GuiTest.h"

#include <QAction>
#include <QCoreApplication>

namespace kwtest {

void TriggerFromEventLoop(QAction& action) {
    QMetaObject::invokeMethod(&action, &QAction::trigger, Qt::QueuedConnection);
    QCoreApplication::sendPostedEvents(&action, QEvent::MetaCall);
}

} // namespace kwtest
