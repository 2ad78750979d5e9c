#pragma once

#include <QScrollArea>

namespace orvel {

// A scroll area whose wheel and touchpad scrolling can be switched off; its
// owner may still scroll it in code.
class ScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit ScrollView(QWidget* parent = nullptr);

    bool disableScroll() const { return m_disableScroll; }
    void setDisableScroll(bool disable) { m_disableScroll = disable; }

protected:
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_disableScroll = false;
};

} // namespace orvel
