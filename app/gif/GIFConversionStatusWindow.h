#pragma once

#include <QWidget>

#include <memory>

class QScreen;

namespace orvel {

class GIFConversionStatusView;

// The small floating panel in the screen's top-right corner that shows how
// the GIF conversions are getting on. It never takes the focus.
class GIFConversionStatusWindow final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize panelSize{200, 78};

    // None without a screen.
    static std::unique_ptr<GIFConversionStatusWindow> make(QScreen* screen);

    GIFConversionStatusView* statusView() const { return m_statusView; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    explicit GIFConversionStatusWindow(QScreen* screen);

    GIFConversionStatusView* const m_statusView;
};

} // namespace orvel
