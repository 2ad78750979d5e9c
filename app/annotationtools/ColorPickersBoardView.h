#pragma once

#include "app/annotationtools/ColorPickerItem.h"
#include "app/core/utilities/WeakDelegate.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

namespace orvel {

// One swatch of the colour board: a round colour with its key's label
// beneath, ringed white while selected.
class ColorPickerView final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize size{26, 47};
    static constexpr int roundSide = 26;
    static constexpr qreal selectedBorderWidth = 4;
    static constexpr qreal selectedRim = 1.5;

    explicit ColorPickerView(int viewId = 0, QWidget* parent = nullptr);

    int viewId() const { return m_viewId; }

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QString desc() const { return m_desc; }
    void setDesc(const QString& desc);
    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);

signals:
    // A click released over the swatch.
    void tapped(ColorPickerView* view);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const int m_viewId;
    QColor m_color = Qt::red;
    QString m_desc;
    bool m_isSelected = false;
    bool m_pressed = false;
};

// What was chosen on the colour board: the swatch's colour and its position.
class ColorPickersBoardViewDelegate {
public:
    virtual ~ColorPickersBoardViewDelegate() = default;

    virtual void boardDidSelectColor(const QColor& color, std::optional<int> index) = 0;
};

// A row of five swatches of the annotation colours, each labelled with its
// key, as the tool menu shows it. A click selects a swatch and reports it;
// a click on the selected one does nothing.
class ColorPickersBoardView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int swatchCount = 5;
    static constexpr int spacing = 7;
    // The row starts this far right of the board's left edge.
    static constexpr int leading = 10;

    explicit ColorPickersBoardView(QWidget* parent = nullptr);

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }

    const QList<ColorPickerView*>& pickerViews() const { return m_pickerViews; }
    ColorPickerView* selectedPickerView() const { return m_selectedPickerView; }

    // Gives the swatches the items' colours and labels, position by position;
    // swatches beyond the items keep theirs.
    void setColors(const std::vector<ColorPickerItem>& items);
    // Selects the swatch and reports it, unless it is selected already.
    void select(ColorPickerView* view);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutPickers();

    QList<ColorPickerView*> m_pickerViews;
    QPointer<ColorPickerView> m_selectedPickerView;
    WeakDelegate<ColorPickersBoardViewDelegate> m_delegate;
};

} // namespace orvel
