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

    // None without a screen. trayIcon: where the application's tray icon
    // shows, empty when no tray tells.
    static std::unique_ptr<GIFConversionStatusWindow> make(QScreen* screen, const QRect& trayIcon = {});

    // The screen's top-right corner within what the desktop leaves to
    // windows; just below the tray icon when the panel would cover it there
    // (a tray that reserves no room at the screen's edge).
    static QRect frameFor(const QRect& workArea, const QRect& trayIcon);

    GIFConversionStatusView* statusView() const { return m_statusView; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    GIFConversionStatusWindow(QScreen* screen, const QRect& trayIcon);

    GIFConversionStatusView* const m_statusView;
};

} // namespace orvel
