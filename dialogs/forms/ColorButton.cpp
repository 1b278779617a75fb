// A push button that shows and picks one colour.
#include "dialogs/forms/ColorButton.h"

#include <QColorDialog>
#include <QPainter>

namespace {

QColor ToQColor(TColor c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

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
    const QColor picked = QColorDialog::getColor(ToQColor(color_), this);
    if (picked.isValid())
        SetButtonColor(FromQColor(picked));
}

void TColorButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    QPainter canvas(this);
    canvas.setPen(palette().color(QPalette::ButtonText));
    canvas.setBrush(ToQColor(color_));
    canvas.drawRect(rect().adjusted(6, 6, -7, -7));
}
