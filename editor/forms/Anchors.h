// Keeps the children of a form laid out by position at their designed
// distances from the form's edges when the form is resized: a child anchored
// left and right stretches, one anchored right only moves along, and one
// anchored to neither side stays centred between them (the same holds for top
// and bottom).
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

enum TAnchor { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

class TAnchors : public QObject {
    Q_OBJECT
public:
    // `form` is the parent of the children; `designed` is its client size the
    // children's present geometry was designed for. Owned by `form`.
    TAnchors(QWidget* form, QSize designed);

    // Anchors `child` (a combination of TAnchor) at its present geometry.
    void Add(QWidget* child, int anchors);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QWidget* child;
        QRect designed;
        int anchors;
    };
    void Arrange(QSize size);

    QWidget* form_;
    QSize designed_;
    std::vector<Entry> entries_;
};
