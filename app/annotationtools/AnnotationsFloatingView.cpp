#include "app/annotationtools/AnnotationsFloatingView.h"

#include "app/controls/ToolbarPlate.h"
#include "app/core/hotkeys/HotKeySettingsService.h"
#include "app/core/hotkeys/ShortcutToolTip.h"
#include "app/core/settings/AnnotationModes.h"

#include "Platform/container/ServiceContainer.h"

#include "OrvelUI/images/ImageTint.h"
#include "OrvelUI/images/SharedIcons.h"

#include <QBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace orvel {

namespace {

constexpr qreal pictureScale = 2.0;

struct Tool {
    AnnotationMode mode;
    const char* imageName;
};

constexpr Tool tools[] = {
    {AnnotationMode::arrow, "tool_arrow"},         {AnnotationMode::rectangle, "tool_rectangle"},
    {AnnotationMode::pen, "tool_pen"},             {AnnotationMode::text, "tool_text"},
    {AnnotationMode::credentials, "tool_obfuscate"}, {AnnotationMode::highlight, "tool_highlight"},
    {AnnotationMode::number, "tool_number"},
};

QIcon toolImage(const char* name, const QColor& color)
{
    const QString path = QStringLiteral(":/annotationtools/%1.svg").arg(QLatin1String(name));
    const QSize size(AnnotationsFloatingView::buttonSide - 8, AnnotationsFloatingView::buttonSide - 8);
    return SharedIcons::icon({path, size, pictureScale, color}, [&] {
        QImage picture = tint(QIcon(path).pixmap(size * pictureScale).toImage(), color);
        picture.setDevicePixelRatio(pictureScale);
        return QIcon(QPixmap::fromImage(picture));
    });
}

// The swatch of the current colour: a filled circle with a white ring.
class RoundView final : public QToolButton {
public:
    RoundView(const AnnotationsFloatingView& palette, QWidget* parent) : QToolButton(parent), m_palette(palette) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle = QRectF(rect()).adjusted(6, 6, -6, -6);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(m_palette.roundViewColor());
        painter.drawEllipse(circle);
    }

private:
    const AnnotationsFloatingView& m_palette;
};

// The tool's title and, when a shortcut picks it, the shortcut's key. Read
// once: a palette made later shows later changes of the keys.
QString toolToolTip(AnnotationMode mode)
{
    const QString key = QStringLiteral("hotkeySettingsService");
    ServiceContainer& container = ServiceContainer::shared();
    const std::optional<KeyCombo> combo = container.isRegistered(key)
        ? container.resolve<HotKeySettingsService>(key)->keyCombo(AnnotationModes::shortcutKey(mode))
        : std::nullopt;
    return shortcutToolTip(AnnotationModes::title(mode), combo);
}

QToolButton* styled(QToolButton* button)
{
    button->setAutoRaise(true);
    button->setFixedSize(AnnotationsFloatingView::buttonSide, AnnotationsFloatingView::buttonSide);
    button->setIconSize(QSize(AnnotationsFloatingView::buttonSide - 8, AnnotationsFloatingView::buttonSide - 8));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; background: transparent; }"));
    return button;
}

} // namespace

AnnotationsFloatingView::AnnotationsFloatingView(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , m_orientation(orientation)
    , m_roundColor(toQColor(ModelColor::defaultColor()))
{
    auto* layout = new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(spacing);
    for (const Tool& tool : tools) {
        QToolButton* button = styled(new QToolButton(this));
        button->setIcon(toolImage(tool.imageName, Qt::white));
        button->setToolTip(toolToolTip(tool.mode));
        layout->addWidget(button);
        m_toolButtons.emplace(tool.mode, button);
        connect(button, &QAbstractButton::clicked, this, [this, mode = tool.mode] { toolPressed(mode); });
    }
    m_roundView = styled(new RoundView(*this, this));
    layout->addWidget(m_roundView);
    connect(m_roundView, &QAbstractButton::clicked, this, [this] {
        if (colorPickerPressed)
            colorPickerPressed();
    });
}

void AnnotationsFloatingView::setRoundViewColor(const QColor& color)
{
    m_roundColor = color;
    m_roundView->update();
}

QAbstractButton* AnnotationsFloatingView::toolButton(AnnotationMode mode) const
{
    const auto found = m_toolButtons.find(mode);
    return found == m_toolButtons.end() ? nullptr : found->second;
}

void AnnotationsFloatingView::selectAnnotationMode(AnnotationMode mode)
{
    resetButtonTints();
    for (const Tool& tool : tools) {
        if (tool.mode == mode)
            m_toolButtons.at(mode)->setIcon(toolImage(tool.imageName, selectedTint()));
    }
    m_selectedMode = mode;
}

void AnnotationsFloatingView::resetButtonTints()
{
    for (const Tool& tool : tools)
        m_toolButtons.at(tool.mode)->setIcon(toolImage(tool.imageName, Qt::white));
    m_selectedMode.reset();
}

void AnnotationsFloatingView::toolPressed(AnnotationMode mode)
{
    if (AnnotationsFloatingViewDelegate* receiver = delegate())
        receiver->annotationModeSelected(mode);
}

void AnnotationsFloatingView::paintEvent(QPaintEvent*)
{
    paintToolbarPlate(*this, cornerRadius);
}

} // namespace orvel
