/*
 * Runs the resize panel from opening to result. Starting it takes the picture's size from the data
 * source, and edits in the panel then update an optional width and height that are written back to
 * the fields. Pressing resize checks that size and asks the data source for a rendered picture,
 * passing the scene along; resize scales a picture and tells the delegate. Errors on the way go to
 * the error handler, and the panel stays up until finish, which cancel also calls.
 */
#include "app/editor/resize/ResizeScene.h"

#include "OrvelShared/foundation/strings/Strings.h"
#include "app/editor/resize/ResizeLimits.h"

#include "Platform/dispatch/MainQueue.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpression>

namespace orvel {

namespace {

// One optional sign and decimal digits, nothing else.
bool parseInteger(const QString& text, qint64& value)
{
    // Checked before the conversion because toLongLong also accepts whitespace around a number,
    // which the fields should refuse.
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!integer.match(text).hasMatch())
        return false;
    bool parsed = false;
    // Digits too many for 64 bits pass the pattern but leave parsed false, so they are refused
    // too.
    value = text.toLongLong(&parsed);
    return parsed;
}

// The other side in the proportions of the start, truncated; none when the
// start had no size to take proportions from, which leaves the other side as
// it was.
std::optional<int> proportional(int value, int initialSide, int initialOther)
{
    if (initialSide <= 0)
        return std::nullopt;
    // Multiplied in 64 bits and before dividing, to avoid overflow and early rounding. From 1920 x
    // 1080, a width of 1000 gives 1000 * 1080 / 1920 = 562. A very wide start can give 0: 4000 x
    // 10 at a width of 100. The size check on pressing resize refuses that.
    return int(qint64(value) * initialOther / initialSide);
}

void setText(QLineEdit& field, const QString& text)
{
    // QLineEdit::setText moves the cursor to the end, so a field that already shows the text is
    // left alone while someone types in it.
    if (field.text() != text)
        field.setText(text);
}

QString sizeText(const std::optional<int>& size)
{
    return size ? QString::asprintf("%d", *size) : QString();
}

} // namespace

QString localizedDescription(ResizeSceneError error)
{
    switch (error) {
    case ResizeSceneError::dataSourceIsAbsent:
        return Strings::text(QStringLiteral("resize_scene_error_dataSourceAbsent"));
    case ResizeSceneError::newDimensionsAreIncorrect:
        return Strings::text(QStringLiteral("resize_scene_error_newDimensionsAreIncorrect"));
    case ResizeSceneError::newDimensionsAreOutOfRange:
        return Strings::text(QStringLiteral("resize_scene_error_newDimensionsAreOutOfRange"))
            .arg(ResizeLimits::minimumSide)
            .arg(ResizeLimits::maximumSide)
            .arg(ResizeLimits::maximumPixels / 1'000'000);
    }
    return {};
}

ResizeScene::ResizeScene(QObject* parent) : QObject(parent) {}

void ResizeScene::start()
{
    assertMainThread("ResizeScene::start");
    if (isActive())
        return;
    // Without a data source there is no size to start from, so no panel is created.
    ResizeSceneImageDataSource* dataSource = m_dataSource.get();
    if (!dataSource)
        return report(ResizeSceneError::dataSourceIsAbsent);
    auto* panel = new ResizeSettingsView();
    panel->setDelegate(this);
    const QSize size = dataSource->imagePixelSize();
    m_initialWidth = size.width();
    m_initialHeight = size.height();
    // The wanted size starts as the picture's own. The initial pair stays fixed while the panel is
    // up, as the base for proportions.
    m_resizeWidth = m_initialWidth;
    m_resizeHeight = m_initialHeight;
    m_resizeSettingsView = panel;
    fillFields();
    if (ResizeSceneSettingsParentView* parentView = m_settingsParentView.get())
        parentView->showResizeSettings(panel);
}

void ResizeScene::finish()
{
    assertMainThread("ResizeScene::finish");
    if (!isActive())
        return;
    if (ResizeSceneSettingsParentView* parentView = m_settingsParentView.get())
        parentView->hideResizeSettings();
    // The parent view may have dropped the panel already.
    if (m_resizeSettingsView)
        m_resizeSettingsView->deleteLater();
    // deleteLater keeps the panel alive until the event loop runs, which matters when its own
    // cancel press led here. The pointer is therefore cleared by hand.
    m_resizeSettingsView = nullptr;
}

void ResizeScene::fillFields()
{
    if (!m_resizeSettingsView)
        return;
    setText(*m_resizeSettingsView->widthTextField(), sizeText(m_resizeWidth));
    setText(*m_resizeSettingsView->heightTextField(), sizeText(m_resizeHeight));
    m_resizeSettingsView->saveProportionsCheckbox()->setChecked(m_scaleProportionally);
}

// More than a check: empty input is accepted and also clears the stored size. Other text must be a
// whole number from 1 to 9999, so "0" and "10000" are refused without changing the stored size.
bool ResizeScene::isValid(const QString& partialString)
{
    if (partialString.isEmpty()) {
        // Emptying one field empties both: there is no size to resize to.
        m_resizeWidth.reset();
        m_resizeHeight.reset();
        fillFields();
        return true;
    }
    qint64 value = 0;
    return parseInteger(partialString, value) && ResizeLimits::isAllowedSide(value);
}

// The other side is computed from the initial size and not the current one, so truncation does not
// add up over several edits. With proportions off it keeps its value, even an empty one: after
// both fields are cleared, typing a width alone leaves the height unset and pressing resize
// reports incorrect dimensions.
void ResizeScene::resizeSettingsViewDidChange(ResizeProportion proportion, int value)
{
    switch (proportion) {
    case ResizeProportion::width:
        if (const auto height = proportional(value, m_initialWidth, m_initialHeight); height && m_scaleProportionally)
            m_resizeHeight = height;
        m_resizeWidth = value;
        break;
    case ResizeProportion::height:
        if (const auto width = proportional(value, m_initialHeight, m_initialWidth); width && m_scaleProportionally)
            m_resizeWidth = width;
        m_resizeHeight = value;
        break;
    }
    fillFields();
}

void ResizeScene::resizeSettingsViewDidChangeKeepProportions(bool keep)
{
    // Switching this on does not adjust the current size; the next edit of either side applies it.
    m_scaleProportionally = keep;
}

void ResizeScene::resizeSettingsViewDidPressResize()
{
    if (!m_resizeWidth || !m_resizeHeight)
        return report(ResizeSceneError::newDimensionsAreIncorrect);
    // Checked before anything is rendered: a side computed from a very tall
    // or wide picture would ask for gigabytes.
    if (!ResizeLimits::isAllowedSize(*m_resizeWidth, *m_resizeHeight))
        return report(ResizeSceneError::newDimensionsAreOutOfRange);
    ResizeSceneImageDataSource* dataSource = m_dataSource.get();
    if (!dataSource)
        return report(ResizeSceneError::dataSourceIsAbsent);
    dataSource->provideRenderedImage(*this, *m_resizeWidth, *m_resizeHeight);
}

void ResizeScene::resize(const QImage& image, double width, double height)
{
    assertMainThread("ResizeScene::resize");
    // Checked again because the size arrives from the caller as doubles. The check and the scaling
    // both drop the fraction, so 799.9 counts as 799 in each.
    if (!ResizeLimits::isAllowedSize(qint64(width), qint64(height)))
        return report(ResizeSceneError::newDimensionsAreOutOfRange);
    const auto result = m_processor.resize(image, int(width), int(height));
    if (result.isFailure())
        return report(result.error());
    const QImage& resized = result.value();
    // The delegate gets the dimensions of the bitmap actually made. The scene does not close the
    // panel here.
    if (ResizeSceneDelegate* delegate = m_delegate.get())
        delegate->resizeSceneDidResize(resized, resized.width(), resized.height());
}

void ResizeScene::resizeSettingsViewDidPressCancel()
{
    finish();
}

void ResizeScene::report(const ErrorValue& error) const
{
    // The handler is held weakly; once it is gone, errors are dropped.
    if (const auto handler = m_errorHandler.lock())
        handler->showError(error);
}

} // namespace orvel
