// The colour button of the extras dialog: a push button that shows its
// colour as a swatch and lets the user pick another in the system's colour
// dialog. Its colour is a program colour value, red in the low byte.
#pragma once

#include "catalogue/ExtrasCatalogue.h"

#include <QPushButton>

class TColorButton : public QPushButton {
    Q_OBJECT
public:
    explicit TColorButton(QWidget* parent = nullptr);

    TColor ButtonColor() const { return color_; }
    // Bits 24-31 are not part of a colour and are dropped.
    void SetButtonColor(TColor color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PickColor();

    TColor color_ = 0;
};
