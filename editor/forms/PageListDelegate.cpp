#include "editor/forms/PageListDelegate.h"

TPageListDelegate::TPageListDelegate(int itemHeight, DrawItem draw, QObject* parent)
    : QAbstractItemDelegate(parent), itemHeight_(itemHeight), draw_(std::move(draw)) {}

void TPageListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    painter->save();
    draw_(*painter, index.row(), option.rect, option.state);
    painter->restore();
}

QSize TPageListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), itemHeight_);
}
