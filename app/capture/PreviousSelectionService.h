#pragma once

#include <QPointer>
#include <QRectF>
#include <QScreen>

#include <optional>

namespace orvel {

// The rectangle of the last area selection and its screen, for capturing the
// same area again. The rectangle is the screenshot tool's own (the X server's
// device pixels), since it goes back to the tool.
class PreviousSelectionService {
public:
    virtual ~PreviousSelectionService() = default;

    virtual std::optional<QRectF> previousSelectionRect() const = 0;
    virtual void setPreviousSelectionRect(const std::optional<QRectF>& rect) = 0;
    // Forgotten when the screen goes away.
    virtual QScreen* previousSelectionScreen() const = 0;
    virtual void setPreviousSelectionScreen(QScreen* screen) = 0;
};

class PreviousSelectionManager final : public PreviousSelectionService {
public:
    std::optional<QRectF> previousSelectionRect() const override { return m_rect; }
    void setPreviousSelectionRect(const std::optional<QRectF>& rect) override { m_rect = rect; }
    QScreen* previousSelectionScreen() const override { return m_screen; }
    void setPreviousSelectionScreen(QScreen* screen) override { m_screen = screen; }

private:
    std::optional<QRectF> m_rect;
    QPointer<QScreen> m_screen;
};

} // namespace orvel
