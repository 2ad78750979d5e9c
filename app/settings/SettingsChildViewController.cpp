/*
 * Gives the settings tabs their common form: a vertical layout that rows, pinned views and
 * separators are appended to in call order, plus helpers for labels, titles and windows. A tab is
 * built by load, not by the constructor, because setupLayout and updateControls belong to the
 * subclass, whose overrides cannot run while the base is being constructed.
 */
#include "app/settings/SettingsChildViewController.h"

#include "app/core/utilities/RetinaHelper.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "app/settings/SettingsShortcutHeadlineView.h"
#include "app/settings/SettingsWindowController.h"

#include "OrvelUI/controls/ControlFactory.h"

#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace orvel {

SettingsChildViewController::SettingsChildViewController(QWidget* parent) : QWidget(parent), m_form(new QVBoxLayout(this))
{
    m_form->setContentsMargins(0, 0, 0, 0);
    m_form->setSpacing(0);
}

void SettingsChildViewController::load()
{
    if (m_loaded)
        return;
    // Set before the tab is built, so a call to load from within setupLayout cannot build it
    // twice.
    m_loaded = true;
    setupLayout();
    // The rows keep to the top; the tab's spare height stays below them.
    m_form->addStretch();
    // Comes last because it fills in controls that setupLayout has created.
    updateControls();
}

QLabel* SettingsChildViewController::makeLabel(const QString& text)
{
    return new QLabel(text);
}

QFrame* SettingsChildViewController::makeSeparator()
{
    auto* separator = new QFrame;
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    return separator;
}

QComboBox* SettingsChildViewController::makePopUpButton(const QList<PopupItem>& items)
{
    return popupButton(items);
}

QString SettingsChildViewController::localised(const char* key)
{
    return Strings::text(QLatin1String(key));
}

QString SettingsChildViewController::formTitle(const char* key)
{
    return localised(key) + QLatin1Char(':');
}

void SettingsChildViewController::presentCentred(QWidget* window) const
{
    // Changing a window flag hides a window that is already showing, so this has to come before
    // show.
    window->setWindowFlag(Qt::WindowStaysOnTopHint);
    QRect frame(QPoint(), window->size());
    // Centres on the screen this tab is on, leaving out panels and docks.
    frame.moveCenter(screen()->availableGeometry().center());
    window->move(frame.topLeft());
    window->show();
    window->raise();
    window->activateWindow();
}

bool SettingsChildViewController::isCurrentScreenRetina() const
{
    // No screen is found when the pointer is at a point that no screen covers; the primary one
    // stands in.
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen && RetinaHelper::hasRetinaScale({screen->devicePixelRatio()});
}

SettingsShortcutHeadlineView* SettingsChildViewController::makeHeadline(const QString& title)
{
    return new SettingsShortcutHeadlineView(title);
}

void SettingsChildViewController::addRow(QWidget* label, QWidget* control)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(defaultLeadingOffset, 0, 0, 0);
    // The title column is as wide as the gap to the control column, so every
    // control starts at the same offset; a longer title (a larger font) wraps.
    label->setFixedWidth(defaultControlOffset - defaultLeadingOffset);
    if (auto* title = qobject_cast<QLabel*>(label))
        title->setWordWrap(true);
    const int controlRoom = SettingsWindowController::windowWidth - defaultControlOffset - defaultTrailingOffset;
    // A control that already has a smaller maximum width keeps it; others are held to the room
    // left before the trailing edge.
    control->setMaximumWidth(std::min(control->maximumWidth(), controlRoom));
    row->addWidget(label);
    row->addWidget(control);
    row->addStretch();
    // Asked before the row is added: an empty form puts the top offset above its first row, and
    // later rows get the bottom offset as their gap.
    m_form->addSpacing(m_form->isEmpty() ? defaultTopOffset : defaultBottomOffset);
    m_form->addLayout(row);
}

void SettingsChildViewController::pin(QWidget* view, int top, int inset)
{
    auto* entry = new QHBoxLayout;
    entry->setContentsMargins(inset, 0, inset, 0);
    entry->addWidget(view);
    // The inset is already in the entry's margins, so 0 is passed on; passing it again would count
    // it twice.
    pin(entry, top, 0);
}

void SettingsChildViewController::pin(QLayout* layout, int top, int inset)
{
    // The inset is added to the layout's own side margins: a left margin of 5 with an inset of 10
    // becomes 15. Top and bottom stay as they are.
    layout->setContentsMargins(layout->contentsMargins() + QMargins(inset, 0, inset, 0));
    m_form->addSpacing(top);
    m_form->addLayout(layout);
}

void SettingsChildViewController::addSeparator(int top, int inset)
{
    pin(makeSeparator(), top, inset);
}

} // namespace orvel
