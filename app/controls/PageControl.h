#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace orvel {

// A row of page indicators, one circle per page, centred in the control. The
// user picks a page by pressing on or dragging across the row; releasing the
// button reports the choice through triggered(), also when it did not change.
class PageControl : public QWidget {
    Q_OBJECT
public:
    enum class Style { dot = 0, circle = 1 };

    explicit PageControl(QWidget* parent = nullptr);

    // The colour of the pages that are not selected, in the dot style; unless
    // set, a grey that shows on the control's light or dark background.
    QColor unselectedColor() const;
    void setUnselectedColor(const QColor& color);
    // The colour of the selected page, and of the outlines in the circle style.
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    qreal indicatorSize() const { return m_indicatorSize; }
    void setIndicatorSize(qreal size);
    Style style() const { return m_style; }
    void setStyle(Style style);
    int numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(int count);
    int selectedPage() const { return m_selectedPage; }
    void setSelectedPage(int page);

    // The square the indicator of the page is drawn in, in the control's
    // coordinates: the row is centred on the control for any page count.
    QRectF indicatorRect(int page) const;
    // Selects the page whose indicator holds the point, keeping the selection
    // when none does, and reports the choice when asked to. Without pages
    // nothing happens.
    void selectPage(QPointF point, bool sendAction);

    QSize sizeHint() const override;

signals:
    void triggered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<QColor> m_unselectedColor;
    QColor m_color = Qt::black;
    qreal m_indicatorSize = 7.0;
    Style m_style = Style::dot;
    int m_numberOfPages = 0;
    int m_selectedPage = 0;
};

} // namespace orvel
