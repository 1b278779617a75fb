// Keeps controls at the edges they are anchored to when a form is resized.
#include "editor/forms/Anchors.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace {

// One axis: the new start and length of a span designed at `start`, `length`.
std::pair<int, int> Place(int start, int length, int delta, bool near, bool far) {
    if (near && far)
        return {start, std::max(0, length + delta)};
    if (far)
        return {start + delta, length};
    if (near)
        return {start, length};
    return {start + delta / 2, length};
}

} // namespace

TAnchors::TAnchors(QWidget* form, QSize designed)
    : QObject(form), form_(form), designed_(designed) {
    form->installEventFilter(this);
}

void TAnchors::Add(QWidget* child, int anchors) {
    entries_.push_back({child, child->geometry(), anchors});
}

bool TAnchors::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_ && event->type() == QEvent::Resize)
        Arrange(form_->size());
    return QObject::eventFilter(watched, event);
}

void TAnchors::Arrange(QSize size) {
    const int dx = size.width() - designed_.width();
    const int dy = size.height() - designed_.height();
    for (const Entry& e : entries_) {
        const auto [x, w] =
            Place(e.designed.x(), e.designed.width(), dx, e.anchors & akLeft, e.anchors & akRight);
        const auto [y, h] =
            Place(e.designed.y(), e.designed.height(), dy, e.anchors & akTop, e.anchors & akBottom);
        e.child->setGeometry(x, y, w, h);
    }
}
