// The main window's icon, drawn in the colours of the window's panels.
#pragma once

#include <QIcon>

QIcon MainIcon();
