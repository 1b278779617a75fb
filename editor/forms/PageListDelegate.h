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

    // The width item `index` needs, from the left edge of the list.
    using MeasureItem = std::function<int(int index)>;

    // Without `measure` every item is as wide as the list shows it.
    TPageListDelegate(int itemHeight, DrawItem draw, QObject* parent = nullptr,
                      MeasureItem measure = {});

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int itemHeight_;
    DrawItem draw_;
    MeasureItem measure_;
};

// Draws one owner-drawn list item in the list's colours: the highlight when
// selected or focused, with an inner 1-pixel frame of the base colour when
// focused; `text` at `x`, vertically centred on the line height (which is what
// measuring "a" gives), on the colour last filled, as on the list's own canvas.
void DrawListItem(QPainter& canvas, const QWidget& list, const QRect& rect, QStyle::State state,
                  const QString& text, const QFont& font, int x);
