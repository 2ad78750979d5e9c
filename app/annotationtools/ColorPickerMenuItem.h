#pragma once

#include "app/annotationtools/ColorPickersBoardView.h"

#include <QWidgetAction>

namespace orvel {

// A colour chosen in the menu's colour board, with its position.
class ColorPickerMenuItemDelegate {
public:
    virtual ~ColorPickerMenuItemDelegate() = default;

    virtual void menuItemDidSelectColor(const QColor& color, int index) = 0;
};

// The menu entry that shows the colour board (175 × 55) and passes its
// choices on.
class ColorPickerMenuItem final : public QWidgetAction, public ColorPickersBoardViewDelegate {
    Q_OBJECT

public:
    static constexpr QSize boardSize{175, 55};

    explicit ColorPickerMenuItem(QObject* parent = nullptr);

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }

    ColorPickersBoardView& colorPickersView() const { return *m_colorPickersView; }

    // Selects the board's swatch at the position (0 to 4), which reports it
    // like a click unless it is selected already; other positions do nothing.
    void selectColor(int index);

    // ColorPickersBoardViewDelegate
    void boardDidSelectColor(const QColor& color, std::optional<int> index) override;

private:
    ColorPickersBoardView* m_colorPickersView;
    WeakDelegate<ColorPickerMenuItemDelegate> m_delegate;
};

} // namespace orvel
