#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace orvel {

// While it exists, hides the view when a left press lands anywhere in the
// application outside the view and outside every ignored view. "Inside" means
// in the same window as the view and within the view's rectangle, both taken
// in global coordinates; a press in any other window is outside. The press is
// always delivered as usual. Right presses, releases and key events never hide
// the view, nor do presses while it is hidden. The views are watched, not
// owned: a destroyed view or ignored view simply drops out.
class OutsideClickMonitor : public QObject
{
    Q_OBJECT

public:
    OutsideClickMonitor(QWidget& view, const QList<QWidget*>& ignoredViews);
    ~OutsideClickMonitor() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_view;
    QList<QPointer<QWidget>> m_ignoredViews;
};

} // namespace orvel
