// A push button that shows and picks one colour.
#include "dialogs/forms/ColorButton.h"

#include "platform/qt/ModalDialogs.h"

#include <QColorDialog>
#include <QPainter>

namespace {

// Red comes from bits 0-7, green from 8-15 and blue from 16-23, so 0x0000FF gives pure red; higher
// bits are ignored.
QColor ToQColor(TColor c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

// The reverse packing: QColor(255, 128, 0) gives 0x0080FF.
TColor FromQColor(const QColor& c) {
    return static_cast<TColor>(c.red()) | static_cast<TColor>(c.green()) << 8 |
           static_cast<TColor>(c.blue()) << 16;
}

} // namespace

TColorButton::TColorButton(QWidget* parent) : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, &TColorButton::PickColor);
}

void TColorButton::SetButtonColor(TColor color) {
    color_ = color & 0xFFFFFF;
    update();
}

void TColorButton::PickColor() {
    // Through the program's one way of running modal forms, like every dialog.
    QColorDialog dialog(ToQColor(color_), this);
    // A cancelled dialog or an invalid pick leaves the colour unchanged.
    if (kw::ExecModal(dialog) == QDialog::Accepted && dialog.selectedColor().isValid())
        SetButtonColor(FromQColor(dialog.selectedColor()));
}

void TColorButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    QPainter canvas(this);
    canvas.setPen(palette().color(QPalette::ButtonText));
    canvas.setBrush(ToQColor(color_));
    // The outline of a drawn rectangle covers one pixel more than its size, so insets of 6 and 7
    // leave 6 pixels on every side: on a 100 by 30 button the swatch spans x 6 to 93.
    canvas.drawRect(rect().adjusted(6, 6, -7, -7));
}
