#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace orvel {

// A red rounded outline, 2 points wide; the inside stays clear.
class HighlightViewController final : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal borderWidth = 2;
    static constexpr qreal cornerRadius = 4;

    explicit HighlightViewController(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The window that outlines the window under the pointer while the picker
// listens: above every other window, half transparent, and letting every
// click through to the window below.
class HighlightWindowController final : public QObject {
    Q_OBJECT

public:
    explicit HighlightWindowController(QWidget* window);
    ~HighlightWindowController() override;

    QWidget* window() const { return m_window; }
    // Places the window over the frame and shows it.
    void showWindow(const QRectF& frame);
    void close();

private:
    QPointer<QWidget> m_window;
};

class HighlightControllerAssembler {
public:
    static std::unique_ptr<HighlightWindowController> assemble();
    static QWidget* makeHighlightWindow();
};

} // namespace orvel
