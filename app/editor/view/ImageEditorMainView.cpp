#include "app/editor/view/ImageEditorMainView.h"

#include "app/editor/view/ImageEditorImageView.h"

#include "app/annotationtools/AnnotationsFloatingColorPickerView.h"
#include "app/annotationtools/AnnotationsFloatingView.h"
#include "app/annotationtools/AnnotationsPlate.h"
#include "app/annotationtools/UndoRedoWindowController.h"
#include "app/controls/AppColors.h"
#include "app/controls/DraggableControl.h"
#include "app/core/hotkeys/ShortcutToolTip.h"
#include "OrvelShared/foundation/strings/Strings.h"

#include "OrvelUI/buttons/ButtonFactory.h"
#include "OrvelUI/images/ImageTint.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPushButton>

namespace orvel {

namespace {

QIcon editorImage(const QString& name)
{
    return QIcon(QStringLiteral(":/editor/%1.svg").arg(name));
}

// The bar's handle: the arrows on a round plate of the palette's colour.
class ImageEditorDragHandle final : public DraggableControl {
public:
    explicit ImageEditorDragHandle(QWidget* parent)
        : DraggableControl(tint(editorImage(QStringLiteral("arrows")), Qt::white).pixmap(QSize(16, 16)),
                           QRect(0, 0, ImageEditorMainViewLayout::dragControlSide,
                                 ImageEditorMainViewLayout::dragControlSide),
                           parent)
    {
        setFixedSize(ImageEditorMainViewLayout::dragControlSide, ImageEditorMainViewLayout::dragControlSide);
        setCursor(Qt::OpenHandCursor);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(AnnotationsPlate::color(*this));
            painter.drawEllipse(QRectF(rect()));
        }
        DraggableControl::paintEvent(event);
    }
};

QPushButton* makeRoundButton(const QIcon& image, QPointF insets, int side, const QColor& background,
                             const QString& toolTip, std::function<void()> action, QWidget* parent)
{
    auto* button = roundedButton(image, insets, side, background, parent);
    button->setToolTip(toolTip);
    button->setFixedSize(side, side);
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QPushButton::clicked, parent, std::move(action));
    return button;
}

} // namespace

ImageEditorMainView::ImageEditorMainView(const QImage& image, QWidget* canvasView, const QRect& frame,
                                         QWidget* parent)
    : QWidget(parent)
    , m_imageContainerView(new QWidget(this))
    , m_imageView(new ImageEditorImageView(m_imageContainerView))
    , m_canvasView(canvasView)
    , m_annotationsContainerView(new QWidget(this))
    , m_annotationsView(new AnnotationsFloatingView(Qt::Horizontal, m_annotationsContainerView))
    , m_dragControl(new ImageEditorDragHandle(m_annotationsContainerView))
{
    const QColor plate = AnnotationsPlate::color(*m_annotationsView);
    auto barButton = [&](const QString& name, const char* toolTipKey, std::function<void()> action) {
        return makeRoundButton(tint(editorImage(name), Qt::white), QPointF(6, 6), ImageEditorMainViewLayout::buttonSide,
                               plate, Strings::text(QLatin1String(toolTipKey)), std::move(action),
                               m_annotationsContainerView);
    };
    m_shareButton = barButton(QStringLiteral("action_share"), "image_editor_share_tooltip", [this] {
        if (auto* delegate = m_delegate.get())
            delegate->sharePressed(m_shareButton);
    });
    m_pickFilterButton = barButton(QStringLiteral("filters_image"), "image_editor_filters_tooltip", [this] {
        if (auto* delegate = m_delegate.get())
            delegate->pickFilterPressed(m_pickFilterButton);
    });
    m_redactEmailsButton = makeRoundButton(editorImage(QStringLiteral("redact_emails")), QPointF(4, 4),
                                           ImageEditorMainViewLayout::buttonSide, plate,
                                           shortcutToolTip(ShortcutKey::obfuscateEmails), [this] {
                                               if (auto* delegate = m_delegate.get())
                                                   delegate->redactEmailsPressed();
                                           },
                                           m_annotationsContainerView);
    m_ocrTextButton = makeRoundButton(tint(editorImage(QStringLiteral("recognize_text_ocr")), Qt::white),
                                      QPointF(6.5, 6.5), ImageEditorMainViewLayout::ocrButtonSide, QColor(42, 42, 40),
                                      shortcutToolTip(ShortcutKey::copyText), [this] {
                                          if (auto* delegate = m_delegate.get())
                                              delegate->recognizeTextPressed();
                                      },
                                      this);
    m_colorsPickerView = new AnnotationsFloatingColorPickerView({}, Qt::Vertical, this);
    m_colorsPickerView->hide();

    setGeometry(frame);
    m_mode = modeFor(frame.size());
    setupViews();
    m_imageView->setImage(image);
    layoutImage(image, true);
}

ImageEditorMainView::~ImageEditorMainView()
{
    m_colorsPickerView->removeCloseOnOutsideClick();
}

ImageEditorMainViewLayout ImageEditorMainView::layout() const
{
    return ImageEditorMainViewLayout(m_annotationsView->sizeHint().width(), m_settings->experimentalFeatures().get());
}

QSize ImageEditorMainView::roomForAllControls()
{
    const auto settings = ServiceContainer::shared().resolve<SettingsService>(QStringLiteral("settingsService"));
    return ImageEditorMainViewLayout(AnnotationsFloatingView::horizontalSize.width(),
                                     settings->experimentalFeatures().get())
        .roomForAllControls(AnnotationsFloatingColorPickerView::verticalSize);
}

void ImageEditorMainView::setupViews()
{
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, AppColors::namedColor(u"image_editor_background_color", appearanceOf(*this))
                                              .value_or(QColor(40, 40, 40)));
    setPalette(background);
    // The canvas lies over the image.
    m_canvasView->setParent(m_imageContainerView);
    m_canvasView->show();
    setupControlBar();
    addUndoRedoView(new UndoRedoButtonsView(this));
    applyMode(m_mode);
}

void ImageEditorMainView::setupControlBar()
{
    auto* bar = new QHBoxLayout(m_annotationsContainerView);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(ImageEditorMainViewLayout::barSpacing);
    for (QWidget* view : {static_cast<QWidget*>(m_dragControl), static_cast<QWidget*>(m_annotationsView),
                          static_cast<QWidget*>(m_shareButton), static_cast<QWidget*>(m_pickFilterButton),
                          static_cast<QWidget*>(m_redactEmailsButton)})
        bar->addWidget(view, 0, Qt::AlignVCenter);
    // Packed from the left: the bar's room at its right end is the recognise-text button's.
    bar->addStretch();
    m_annotationsView->setFixedSize(m_annotationsView->sizeHint());

    m_annotationsView->colorPickerPressed = [this] { toggleColorPicker(); };
    m_dragControl->setDraggableEventClosure([this](const DraggableEvent& event) {
        if (event.kind == DraggableEvent::Kind::mouseDragged)
            moveControlBar(event.value);
    });
    m_colorsPickerView->addCloseOnOutsideClick({m_annotationsView});
    m_ocrTextButton->setIconSize(QSize(14, 14));
}

void ImageEditorMainView::addUndoRedoView(UndoRedoButtonsView* view)
{
    m_undoRedoView = view;
    view->setParent(this);
    view->setGeometry(ImageEditorMainViewLayout::undoRedoFrame(size()));
    view->updateButtons(false, false);
}

void ImageEditorMainView::layoutImage(const QImage& image, bool initial)
{
    m_imageContainerView->setGeometry(rect());
    m_imageView->setGeometry(m_imageContainerView->rect());
    if (initial)
        m_imageFirstBounds = m_imageView->size();
    // The picture and the canvas always cover the same area.
    const QRect frame = ImageEditorMainViewLayout::imageFrame(image.deviceIndependentSize().toSize(),
                                                              m_imageView->size(), m_imageFirstBounds);
    m_imageView->setImageFrame(frame);
    m_canvasView->setGeometry(frame);
    if (m_needDoInitialLayout) {
        m_needDoInitialLayout = false;
        layoutControls();
    }
}

void ImageEditorMainView::layoutControls()
{
    m_annotationsContainerView->setGeometry(layout().controlBarFrame(m_mode, size()));
    m_ocrTextButton->setGeometry(ImageEditorMainViewLayout::ocrButtonFrame(size()));
    if (m_undoRedoView)
        m_undoRedoView->setGeometry(ImageEditorMainViewLayout::undoRedoFrame(size()));
    m_annotationsContainerView->raise();
    m_ocrTextButton->raise();
    m_colorsPickerView->raise();
}

void ImageEditorMainView::applyMode(ImageEditorMainViewMode mode)
{
    const bool full = mode == ImageEditorMainViewMode::full;
    const bool anyControls = mode != ImageEditorMainViewMode::noControls;
    m_annotationsView->setVisible(full);
    m_dragControl->setVisible(full);
    m_annotationsContainerView->setVisible(anyControls);
    if (m_undoRedoView)
        m_undoRedoView->setVisible(anyControls);
    m_ocrTextButton->setVisible(anyControls);
}

void ImageEditorMainView::relayout()
{
    if (!m_imageView->image().isNull())
        layoutImage(m_imageView->image(), false);
    m_mode = modeFor(size());
    layoutControls();
    applyMode(m_mode);
}

void ImageEditorMainView::showControls()
{
    switch (m_mode) {
    case ImageEditorMainViewMode::full:
        m_annotationsContainerView->show();
        m_annotationsView->show();
        m_dragControl->show();
        if (m_undoRedoView)
            m_undoRedoView->show();
        if (!rect().contains(m_annotationsContainerView->geometry()))
            layoutControls();
        break;
    case ImageEditorMainViewMode::small:
        m_annotationsContainerView->show();
        m_shareButton->show();
        break;
    case ImageEditorMainViewMode::noControls:
        return;
    }
    m_ocrTextButton->show();
}

void ImageEditorMainView::hideControls()
{
    if (m_mode == ImageEditorMainViewMode::noControls)
        return;
    m_annotationsContainerView->hide();
    if (m_mode == ImageEditorMainViewMode::full && m_undoRedoView)
        m_undoRedoView->hide();
    m_ocrTextButton->hide();
}

void ImageEditorMainView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ImageEditorMainView::toggleColorPicker()
{
    if (m_colorsPickerView->isVisible()) {
        m_colorsPickerView->hide();
        return;
    }
    const std::optional<QRect> frame = ImageEditorMainViewLayout::colorPickerFrame(
        m_annotationsContainerView->geometry(), m_annotationsView->size(), m_colorsPickerView->sizeHint(), rect());
    if (!frame)
        return;
    m_colorsPickerView->setGeometry(*frame);
    m_colorsPickerView->show();
    m_colorsPickerView->raise();
}

void ImageEditorMainView::moveControlBar(QPointF delta)
{
    m_colorsPickerView->hide();
    m_annotationsContainerView->move(m_annotationsContainerView->pos() + delta.toPoint());
    if (auto* delegate = m_delegate.get())
        delegate->annotationsBarDidMove();
}

} // namespace orvel
