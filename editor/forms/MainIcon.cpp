// The program's window icon, a small pixmap held in the program.
#include "editor/forms/MainIcon.h"

#include <QPixmap>

namespace {

// A woven square: light threads over a dark ground.
const char* const kIconXpm[] = {
    "16 16 3 1",        "  c #315A7B",      ". c #8EB4D2",      "+ c #FFFFFF",
    "                ", " .. ..++.. .. . ", " .. ..++.. .. . ", "                ",
    " ++ ..++.. ++ + ", " ++ ..++.. ++ + ", "                ", " .. ++++++ .. . ",
    " .. ++++++ .. . ", "                ", " ++ ..++.. ++ + ", " ++ ..++.. ++ + ",
    "                ", " .. ..++.. .. . ", " .. ..++.. .. . ", "                ",
};

} // namespace

QIcon MainIcon() {
    return QIcon(QPixmap(kIconXpm));
}
