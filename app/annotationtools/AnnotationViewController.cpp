/*
 * Hosts the annotation canvas and carries state between it and the delegate, menu, undo control
 * and window around it. Commands go into the canvas through m_parts; its changes come back through
 * the subscriptions made in setupBindings(). The menu, undo control and delegate can each be
 * absent, so the tool and colour are kept in members. Painting and the shape of the window follow
 * m_image and m_showsAnnotationsOnly together, so a change to either needs both a repaint and
 * reshapeWindow().
 */
#include "app/annotationtools/AnnotationViewController.h"

#include "app/annotationtools/AnnotationModeTraits.h"
#include "app/annotationtools/UndoRedoWindowController.h"
#include "app/controls/SatelliteWindow.h"
#include "app/core/NotificationNames.h"

#include "Annotations/canvas/text/TextAnnotationView.h"
#include "Platform/notifications/NotificationCenter.h"

#include <QBitmap>
#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace orvel {

// release() gives up the ownership of the canvas view, so setupViews() has to take it over: adding
// the view to the layout makes it a child of this widget, which deletes it.
AnnotationViewController::AnnotationViewController(AnnotationsCanvasFactory::Canvas canvas, QWidget* parent)
    : QWidget(parent)
    , m_canvasView(canvas.canvasView.release())
    , m_parts(std::move(canvas.parts))
{
    // paintEvent() paints nothing without a picture or once only annotations are shown, and what
    // it leaves out must stay see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setupViews();
    setupBindings();
}

AnnotationViewController::~AnnotationViewController() = default;

void AnnotationViewController::setupViews()
{
    auto* layout = new QVBoxLayout(this);
    // Without margins the canvas's coordinates are the layer's, which paintedRegion() counts on
    // when it draws the canvas from the origin.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_canvasView);
}

void AnnotationViewController::setupBindings()
{
    const annotations::Settings& settings = *m_parts.settings;
    TextParams textStyle = TextParams::empty();
    textStyle.fontName = m_settings->textAnnotationsFontName().get();
    textStyle.fontSize = textFontSize;
    settings.setTextStyle(textStyle);
    // The canvas takes no mouse input until annotationModeDidChange() works out that it should.
    settings.setIsUserInteractionEnabled(false);

    // The callbacks hold a guarded pointer, so a value that comes after the layer is gone does
    // nothing. The undo control is checked apart from it, as it is set later and can go earlier.
    const QPointer layer(this);
    m_cancellables += m_parts.history->canUndoPublisher().sink([layer](bool canUndo) {
        if (layer && layer->m_undoRedoView)
            layer->m_undoRedoView->setUndoEnabled(canUndo);
    });
    m_cancellables += m_parts.history->canRedoPublisher().sink([layer](bool canRedo) {
        if (layer && layer->m_undoRedoView)
            layer->m_undoRedoView->setRedoEnabled(canRedo);
    });
    m_cancellables += settings.textViewIsEditingPublisher().sink([layer](bool isEditing) {
        if (layer)
            layer->textEditingDidChange(isEditing);
    });
    // The menu shows the keys of the tools.
    m_cancellables += NotificationCenter::defaultCenter().addObserver(
        NotificationNames::hotKeysSettingsWereUpdated, [layer](const Notification&) {
            if (layer && layer->m_annotationMenu)
                layer->m_annotationMenu->reloadItems();
        });
    m_cancellables += settings.emojiPickerIsPresentedPublisher().sink([layer](bool isPresented) {
        if (layer)
            layer->m_emojiPickerPresented = isPresented;
    });
    // The window is cut to what the layer paints, which changes with the
    // annotations once only they are painted.
    connect(&m_canvasView->painterCanvas(), &PainterCanvas::needsDisplay, this, [this] {
        if (m_showsAnnotationsOnly)
            reshapeWindow();
    });
}

void AnnotationViewController::textEditingDidChange(bool isEditing)
{
    // The state and the followed editor change before the delegate is told, so isEditingText() and
    // typedTextFrame() already give the new answer inside its callbacks.
    m_isEditingText = isEditing;
    followTypedText(isEditing);
    AnnotationViewControllerDelegate* delegate = m_delegate.get();
    if (isEditing) {
        // Plain letters belong to the text while it is typed.
        m_hotKeysRestForText = hasHotKeys();
        // Only after hasHotKeys() was read above, which would give false once the keys are
        // dropped.
        unregisterHotKeys();
        if (delegate)
            delegate->textEditingDidBegin();
        return;
    }
    // Keys dropped for another reason (a countdown began) stay dropped.
    if (std::exchange(m_hotKeysRestForText, false))
        registerHotKeys(m_hotKeysOwner);
    if (delegate)
        delegate->textEditingDidEnd();
}

void AnnotationViewController::registerHotKeys(QWidget* owner)
{
    if (m_emojiPickerPresented) {
        m_logService->debug(QStringLiteral("Can't register hot keys. Emoji picker is presented"));
        return;
    }
    // Kept for textEditingDidChange(), which registers the keys again with the same owner. A
    // refusal above leaves the earlier owner in place.
    m_hotKeysOwner = owner;
    m_hotKeys.registerHotKeys(owner);
}

AnnotationMenu& AnnotationViewController::annotationMenu()
{
    // The setters skip a menu that does not exist yet, so a new one catches up from the members
    // here. State added to the menu needs both places.
    if (!m_annotationMenu) {
        m_annotationMenu = std::make_unique<AnnotationMenu>();
        m_annotationMenu->setAnnotationColors(m_annotationColors);
        m_annotationMenu->setAnnotationMode(m_annotationMode);
        if (m_selectedColor)
            m_annotationMenu->showSelectedColor(m_selectedColor->id);
    }
    return *m_annotationMenu;
}

// Has to follow setAnnotationColors(), which only stores the list. The selection is a copy of an
// entry, so it outlasts a new list; the first entry is taken only while nothing is selected. With
// an empty list and no selection the delegate hears of the list alone.
void AnnotationViewController::reloadAnnotationColors()
{
    if (m_annotationMenu)
        m_annotationMenu->setAnnotationColors(m_annotationColors);
    if (!m_selectedColor && !m_annotationColors.empty())
        m_selectedColor = m_annotationColors.front();
    if (m_selectedColor)
        applySelectedColor();
    if (AnnotationViewControllerDelegate* delegate = m_delegate.get()) {
        delegate->annotationColorsDidChange(m_annotationColors);
        if (m_selectedColor)
            delegate->selectedAnnotationColorDidChange(*m_selectedColor);
    }
}

void AnnotationViewController::selectColor(int index)
{
    // With five colours 0 to 4 go on, while -1 and 5 return with the selection kept and the
    // delegate not told.
    if (index < 0 || std::size_t(index) >= m_annotationColors.size())
        return;
    m_selectedColor = m_annotationColors[std::size_t(index)];
    applySelectedColor();
    if (AnnotationViewControllerDelegate* delegate = m_delegate.get())
        delegate->selectedAnnotationColorDidChange(*m_selectedColor);
}

// Needs a selected colour, since it reads the optional unchecked; both callers see to that.
void AnnotationViewController::applySelectedColor()
{
    m_parts.settings->setColor(m_selectedColor->color);
    if (m_annotationMenu)
        m_annotationMenu->showSelectedColor(m_selectedColor->id);
}

void AnnotationViewController::setAnnotationMode(const std::optional<AnnotationMode>& mode)
{
    m_annotationMode = mode;
    if (m_annotationMenu)
        m_annotationMenu->setAnnotationMode(mode);
    annotationModeDidChange();
}

void AnnotationViewController::annotationModeDidChange()
{
    const annotations::Settings& settings = *m_parts.settings;
    settings.setCurrentAnnotationType(AnnotationModes::canvasItemType(m_annotationMode));
    // Without a tool, one annotation is enough to take the mouse and an empty canvas is not. Once
    // only annotations are shown, choosing a tool no longer turns input on.
    settings.setIsUserInteractionEnabled(!m_showsAnnotationsOnly
                                         && (m_parts.modelsManager->containsAnnotations() || m_annotationMode.has_value()));
}

// Only asks the delegate; m_annotationMode changes when setAnnotationMode() is called. With the
// arrow current, picking the arrow toggles and picking the pen selects the pen.
void AnnotationViewController::annotationModeSelected(AnnotationMode mode)
{
    AnnotationViewControllerDelegate* delegate = m_delegate.get();
    if (!delegate)
        return;
    if (m_annotationMode == mode)
        delegate->toggleAnnotationMode();
    else
        delegate->selectAnnotationMode(mode);
}

void AnnotationViewController::annotationColorSelected(const AnnotationColor& color)
{
    // The id serves as the index here, so ids must match the places in the list, counted from 0.
    selectColor(color.id);
}

void AnnotationViewController::deselectAnnotations()
{
    // The canvas ends a typed text as a click beside it does; a click off
    // the canvas lands on no annotation and places nothing.
    if (m_parts.modelsManager->mouseInteractionHandler().isTextEditing()) {
        const QPointF offCanvas(-1, -1);
        m_canvasView->mouseDownSubject().send(offCanvas);
        m_canvasView->mouseUpSubject().send(offCanvas);
    }
    m_parts.modelsManager->deselect();
}

void AnnotationViewController::setImage(const std::optional<QImage>& image)
{
    m_image = image;
    update();
    // A first picture takes the painted region from nothing to the whole window, so a repaint
    // alone would not show it.
    reshapeWindow();
}

void AnnotationViewController::setObfuscationImage(const QImage& image)
{
    m_parts.settings->setObfuscateType(ObfuscateType::imagePattern(image));
}

void AnnotationViewController::showAnnotationsOnly()
{
    // The marks of a selection would stay on the recording.
    deselectAnnotations();
    // Set before reshapeWindow(), since paintedRegion() reads it. Nothing in this class sets it
    // back.
    m_showsAnnotationsOnly = true;
    m_parts.settings->setIsUserInteractionEnabled(false);
    update();
    reshapeWindow();
}

QRegion AnnotationViewController::paintedRegion(const QSize& size) const
{
    if (!m_showsAnnotationsOnly)
        return m_image ? QRegion(QRect(QPoint(), size)) : QRegion();
    // Where the annotations leave half their colour or more: the rest of
    // the window would come out black without a compositing manager, and
    // would take the presses meant for the programs recorded with one.
    QImage annotations(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and leftovers would count as painted.
    annotations.fill(Qt::transparent);
    QPainter painter(&annotations);
    m_canvasView->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    // The bitmap's set pixels become the region: a pixel with alpha 200 of 255 is in, one with 60
    // is out.
    return QRegion(QBitmap::fromImage(annotations.createAlphaMask(Qt::ThresholdAlphaDither)));
}

void AnnotationViewController::reshapeWindow()
{
    // A layer without a parent is its own window, and there is none around it to cut.
    if (QWidget* layerWindow = window(); layerWindow != this)
        SatelliteWindow::reshape(*layerWindow);
}

void AnnotationViewController::paintEvent(QPaintEvent*)
{
    if (m_image && !m_showsAnnotationsOnly)
        QPainter(this).drawImage(rect(), *m_image);
}

void AnnotationViewController::setUndoRedoView(UndoRedoViewController* view)
{
    m_undoRedoView = view;
    if (!view)
        return;
    // The subscriptions pass on changes, so a control set later is given the present state here.
    view->setUndoEnabled(m_parts.history->canUndo());
    view->setRedoEnabled(m_parts.history->canRedo());
    updateUndoRedoVisibility();
}

void AnnotationViewController::setNeedRenderUndoRedoView(bool needRender)
{
    m_needRenderUndoRedoView = needRender;
    updateUndoRedoVisibility();
}

void AnnotationViewController::updateUndoRedoVisibility()
{
    if (!m_undoRedoView || m_needRenderUndoRedoView)
        return;
    m_undoRedoView->setHidden(true);
    m_undoRedoView->applyHiddenState();
}

void AnnotationViewController::undo()
{
    m_parts.step(HistoryStep::undo);
    // Noted whether or not the history had a step to take.
    m_undoAnalyticsTapped.setValue(true);
}

void AnnotationViewController::redo()
{
    m_parts.step(HistoryStep::redo);
    m_redoAnalyticsTapped.setValue(true);
}

void AnnotationViewController::deleteSelectedAnnotation()
{
    m_parts.modelsManager->deleteSelectedModel();
}

QStringList AnnotationViewController::analyticsAnnotationTypes() const
{
    return m_parts.analytics->allAnnotationTypes();
}

QList<qint64> AnnotationViewController::analyticsColorTypes() const
{
    // Keeps the order of the list, because the codes are places in it.
    std::vector<ModelColor> palette;
    for (const AnnotationColor& entry : m_annotationColors)
        palette.push_back(entry.color);
    QList<qint64> codes;
    for (const int code : m_parts.analytics->allColorTypes(palette))
        codes << code;
    return codes;
}

void AnnotationViewController::followTypedText(bool isEditing)
{
    // The old editor is let go first, so at most one is watched.
    if (m_typedText)
        m_typedText->removeEventFilter(this);
    m_typedText = nullptr;
    if (isEditing) {
        // The canvas shows an editor over the text while it is typed (a
        // class without meta-object of its own, which findChildren cannot tell).
        for (QObject* child : m_canvasView->children()) {
            if (auto* editor = dynamic_cast<TextAnnotationView*>(child); editor && editor->isVisible())
                m_typedText = editor;
        }
        if (m_typedText)
            m_typedText->installEventFilter(this);
    }
    // Sent at the end of editing too, when typedTextFrame() gives none.
    emit typedTextFrameChanged();
}

std::optional<QRect> AnnotationViewController::typedTextFrame() const
{
    if (!m_typedText || !m_typedText->isVisible())
        return std::nullopt;
    return QRect(m_typedText->mapToGlobal(QPoint(0, 0)), m_typedText->size());
}

bool AnnotationViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Qt has stored the new geometry by the time it sends these events, so listeners can read
    // typedTextFrame() at once.
    if (watched == m_typedText && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        emit typedTextFrameChanged();
    return QWidget::eventFilter(watched, event);
}

std::optional<QRect> AnnotationViewController::windowFrame() const
{
    const QWidget* layerWindow = window();
    if (layerWindow == this || !layerWindow->windowHandle())
        return std::nullopt;
    return layerWindow->geometry();
}

QImage AnnotationViewController::render(const QImage& picture) const
{
    QImage rendered = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QSizeF canvasSize = m_canvasView->size();
    // An empty canvas has nothing to draw and would make the scale below divide by zero.
    if (canvasSize.isEmpty())
        return rendered;
    QPainter painter(&rendered);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF pictureSize = rendered.deviceIndependentSize();
    // The painter already applies the picture's pixel ratio, so the scale uses sizes free of it. A
    // picture of 1600 by 1200 pixels at ratio 2 measures 800 by 600; over a canvas of 400 by 300
    // the scale is 2.
    painter.scale(pictureSize.width() / canvasSize.width(), pictureSize.height() / canvasSize.height());
    m_canvasView->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return rendered;
}

} // namespace orvel
