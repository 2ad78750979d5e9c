/*
 * Runs the crop mode around m_cropView, whose presence says whether the mode is on. Presses in the
 * crop bar and keys both lead to crop() or finish(), while changes of the selection refresh the
 * bar's size label. crop() scales the selection to image pixels, clips it to the image, has the
 * processor cut it and passes on the result or an error.
 */
#include "app/editor/crop/CropScene.h"

#include "OrvelShared/foundation/strings/Strings.h"
#include "app/editor/crop/CropDecoratorView.h"

#include "Platform/dispatch/MainQueue.h"

#include <QLabel>

#include <cmath>

namespace orvel {

namespace {

enum class CropSceneError { commonError, cantGetCGImage };

QString localizedDescription(CropSceneError error)
{
    switch (error) {
    case CropSceneError::commonError:
        return Strings::text(QStringLiteral("crop_scene_error_commonError"));
    case CropSceneError::cantGetCGImage:
        return Strings::text(QStringLiteral("crop_scene_error_cantGetCGImage"));
    }
    return {};
}

// The smallest whole rectangle around r, forgiving the last bits of a
// product: a side of 200.0000001 pixels stays 200.
QRect integral(const QRectF& r)
{
    // Edges at 10.3 and 20.2 become 10 and 21, a width of 11, while a left edge of 9.9999999
    // becomes 10, not 9.
    constexpr qreal slack = 1e-6;
    const int left = int(std::floor(r.left() + slack));
    const int top = int(std::floor(r.top() + slack));
    const int right = int(std::ceil(r.right() - slack));
    const int bottom = int(std::ceil(r.bottom() - slack));
    return {left, top, right - left, bottom - top};
}

// The selection in the image's pixels. The crop area lies exactly over the
// displayed image, so one ratio serves both axes.
QRect pixelRect(const QRectF& selection, qreal viewWidth, int imagePixelWidth)
{
    // The view width must not be zero; crop() checks it first. An 800 pixel image shown 400 wide
    // gives 2, so a selection from 10.25 to 60.25 covers pixels 20 to 121.
    const qreal pixelsPerPoint = imagePixelWidth / viewWidth;
    return integral(QRectF(selection.topLeft() * pixelsPerPoint, selection.size() * pixelsPerPoint));
}

void discard(QPointer<CropSettingsView>& cropBar)
{
    // Deletion is deferred because the bar's own Cancel press can lead here through finish(), with
    // the bar's code still running.
    if (cropBar)
        cropBar->deleteLater();
    cropBar = nullptr;
}

} // namespace

CropScene::CropScene(QObject* parent) : QObject(parent)
{
    m_keyboardHandler.setDelegate(this);
}

bool CropScene::handleKeyPress(const QKeyEvent& event)
{
    if (!isActive())
        return false;
    // The handler's answer is dropped, so keys it has no use for are swallowed too.
    m_keyboardHandler.handle(event);
    return true;
}

void CropScene::start(QWidget* view, const QRect& frame)
{
    assertMainThread("CropScene::start");
    if (isActive() || !view)
        return;
    auto* cropView = new CropSelectedAreaView(frame, view);
    // The delegate hears this while isActive() is still false, since m_cropView is set further
    // down.
    if (CropSceneDelegate* delegate = m_delegate.get())
        delegate->cropSceneDidStart();
    cropView->show();
    cropView->raise();
    m_cropView = cropView;
    cropView->setDelegate(this);
    installSettings();
}

void CropScene::installSettings()
{
    assertMainThread("CropScene::installSettings");
    if (!isActive())
        return;
    discard(m_cropSettingsControl);
    auto* cropBar = new CropSettingsView();
    cropBar->setDelegate(this);
    if (CropSceneSettingsView* settingsView = m_settingsView.get())
        settingsView->showCropSettings(cropBar);
    m_cropSettingsControl = cropBar;
    // A fresh bar has missed the earlier frame changes, so it is given the current size here.
    cropAreaDidChange(m_cropView->decoratorView()->frame());
}

void CropScene::finish()
{
    assertMainThread("CropScene::finish");
    if (!isActive())
        return;
    // The bar view lets go of the crop bar before the bar is discarded.
    if (CropSceneSettingsView* settingsView = m_settingsView.get())
        settingsView->hideCropSettings();
    discard(m_cropSettingsControl);
    CropSelectedAreaView* cropView = m_cropView;
    // Cleared before the delegate is told, so isActive() is already false in cropSceneDidEnd() and
    // a nested finish() does nothing.
    m_cropView = nullptr;
    cropView->hide();
    cropView->deleteLater();
    if (CropSceneDelegate* delegate = m_delegate.get())
        delegate->cropSceneDidEnd();
}

void CropScene::cropAreaDidChange(const QRectF& frame)
{
    if (!m_cropSettingsControl)
        return;
    // The size is in the view's coordinates, rounded outwards: edges at 99.5 and 200.5 read as
    // 102.
    const QRect r = integral(frame);
    m_cropSettingsControl->sizeLabel()->setText(QStringLiteral("%1 x %2").arg(r.width()).arg(r.height()));
}

void CropScene::cropSettingsViewDidPressCrop()
{
    crop();
}

void CropScene::cropSettingsViewDidPressCancel()
{
    finish();
}

void CropScene::keyboardHandlerDidPressCrop()
{
    crop();
}

void CropScene::keyboardHandlerDidPressCancel()
{
    finish();
}

void CropScene::crop()
{
    assertMainThread("CropScene::crop");
    CropSceneImageDataSource* dataSource = m_dataSource.get();
    if (!m_cropView || !dataSource || m_cropView->width() <= 0)
        return report(CropSceneError::commonError);
    // The selection and width are read before renderedImage() is called, so m_cropView is not
    // needed after it.
    const QRectF selection = m_cropView->decoratorView()->frame();
    const qreal viewWidth = m_cropView->width();

    const QImage image = dataSource->renderedImage();
    if (image.isNull())
        return report(CropSceneError::cantGetCGImage);
    // Only the part of the selection inside the image is cut.
    const QRect rect = pixelRect(selection, viewWidth, image.width()) & image.rect();
    // An empty intersection goes to the processor as it is; a failure it returns is reported
    // below.
    const auto result = m_processor.crop(image, rect);
    if (result.isFailure())
        return report(result.error());
    if (CropSceneDelegate* delegate = m_delegate.get())
        delegate->cropSceneDidCrop(result.value(), rect);
}

void CropScene::report(const ErrorValue& error) const
{
    // Once the handler is gone, the error is dropped silently.
    if (const auto handler = m_errorHandler.lock())
        handler->showError(error);
}

} // namespace orvel
