// Draws the page list's items through the main window's own drawing
// routine, at the list's fixed item height.
#pragma once

#include <QAbstractItemDelegate>
#include <QPainter>
#include <QStyle>
#include <functional>

class TPageListDelegate : public QAbstractItemDelegate {
    Q_OBJECT
public:
    using DrawItem =
        std::function<void(QPainter& canvas, int index, const QRect& rect, QStyle::State state)>;

    TPageListDelegate(int itemHeight, DrawItem draw, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int itemHeight_;
    DrawItem draw_;
};
