#include "app/gif/VideoEditorViewController.h"

#include "OrvelShared/foundation/strings/Strings.h"
#include "app/gif/VideoEditorButton.h"
#include "app/gif/VideoRangeSlider.h"
#include "app/library/MovieFrameReader.h"

#include "Platform/dispatch/MainQueue.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace orvel {

namespace {

constexpr int kOverlayMargin = 7;
constexpr int kOverlaySpacing = 2;
constexpr int kOverlayCornerRadius = 11;
// The first picture is shown before the window has its final size.
constexpr QSize kFirstFrameFitting{1920, 1080};

QString timeText(std::chrono::milliseconds time)
{
    const long long tenths = time.count() / 100;
    return QString::asprintf("%lld:%02lld.%lld", tenths / 600, tenths / 10 % 60, tenths % 10);
}

QLabel* whiteLabel(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

} // namespace

VideoEditorViewController::VideoEditorViewController(QSize size, std::unique_ptr<VideoEditorViewModel> viewModel,
                                                     QWidget* parent)
    : QWidget(parent),
      m_size(size),
      m_viewModel(std::move(viewModel)),
      m_preview(new QLabel(this)),
      m_slider(new VideoRangeSlider(this)),
      m_timesLabel(new QLabel(this)),
      m_trimButton(new VideoEditorButton(Strings::text(QStringLiteral("video_editor_vc_trim_btnTitle")), this)),
      m_cancelButton(new VideoEditorButton(Strings::text(QStringLiteral("video_editor_vc_cancel_btnTitle")), this)),
      m_exportingBackgroundView(new QWidget(this)),
      m_exportingLabel(whiteLabel(Strings::text(QStringLiteral("video_editor_vc_trimming")) + QLatin1Char(':'),
                                  QStringLiteral("exportingLabel"), m_exportingBackgroundView)),
      m_percentsLabel(whiteLabel(QStringLiteral("99%"), QStringLiteral("percentsLabel"), m_exportingBackgroundView))
{
    setObjectName(QStringLiteral("videoEditorView"));
    m_preview->setObjectName(QStringLiteral("videoPreview"));
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setMinimumSize(1, 1);
    m_preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_timesLabel->setObjectName(QStringLiteral("trimTimes"));
    m_trimButton->setObjectName(QStringLiteral("trimButton"));
    m_cancelButton->setObjectName(QStringLiteral("cancelTrimButton"));

    // The slider has a row of its own, so that it keeps the window's width
    // even in the smallest window.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_timesLabel);
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_trimButton);
    auto* controls = new QVBoxLayout;
    controls->setContentsMargins(8, 0, 8, 0);
    controls->addWidget(m_slider);
    controls->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(m_preview, 1);
    layout->addLayout(controls);
    // Tab goes from the slider through the buttons as they stand, left to right.
    setTabOrder(m_slider, m_cancelButton);
    setTabOrder(m_cancelButton, m_trimButton);
    // The trimming controls come once the movie is ready.
    for (QWidget* control : {static_cast<QWidget*>(m_slider), static_cast<QWidget*>(m_trimButton),
                             static_cast<QWidget*>(m_cancelButton)})
        control->setEnabled(false);

    m_exportingBackgroundView->setObjectName(QStringLiteral("exportingBackgroundView"));
    m_exportingBackgroundView->setAttribute(Qt::WA_StyledBackground);
    m_exportingBackgroundView->setStyleSheet(
        QStringLiteral("#exportingBackgroundView { background: rgba(0, 0, 0, 204); border-radius: %1px; }")
            .arg(kOverlayCornerRadius));
    auto* overlay = new QHBoxLayout(m_exportingBackgroundView);
    overlay->setContentsMargins(kOverlayMargin, kOverlayMargin, kOverlayMargin, kOverlayMargin);
    overlay->setSpacing(kOverlaySpacing);
    overlay->addWidget(m_exportingLabel);
    overlay->addWidget(m_percentsLabel);
    m_exportingBackgroundView->hide();

    connect(m_slider, &VideoRangeSlider::handleMoved, this, [this](std::chrono::milliseconds time) {
        m_timesLabel->setText(timeText(m_slider->start()) + QStringLiteral(" – ") + timeText(m_slider->end()));
        showFrame(time);
    });
    connect(m_trimButton, &QAbstractButton::clicked, this, &VideoEditorViewController::confirmTrimming);
    connect(m_cancelButton, &QAbstractButton::clicked, this, [this] { m_viewModel->cancel(); });

    m_viewModel->setView(this);
    openMovie();
}

QSize VideoEditorViewController::sizeHint() const
{
    // The layout ignores the picture's size but for its minimum: the rest of
    // its hint is the controls'.
    return {m_size.width(), m_size.height() + layout()->sizeHint().height() - m_preview->minimumHeight()};
}

VideoEditorViewController::~VideoEditorViewController()
{
    m_viewModel->setView(nullptr);
}

void VideoEditorViewController::openMovie()
{
    const QPointer<VideoEditorViewController> weakSelf(this);
    const QString path = m_viewModel->videoFileURL().toLocalFile();
    m_readingQueue.async([weakSelf, path] {
        auto reader = std::make_shared<MovieFrameReader>(path);
        const std::optional<double> duration = reader->isValid() ? reader->durationSeconds() : std::nullopt;
        std::optional<QImage> firstFrame;
        if (duration)
            firstFrame = reader->frame(0, kFirstFrameFitting);
        MainQueue::async([weakSelf, reader, duration, firstFrame = std::move(firstFrame)] {
            if (!weakSelf)
                return;
            if (!duration || !(*duration > 0)) {
                weakSelf->showError(Strings::text(QStringLiteral("video_editor_vc_assetIsAbsent")));
                return;
            }
            weakSelf->m_reader = reader;
            weakSelf->m_duration = std::chrono::milliseconds(std::llround(*duration * 1000));
            if (firstFrame)
                weakSelf->presentFrame(*firstFrame);
        });
    });
}

void VideoEditorViewController::showFrame(std::chrono::milliseconds time)
{
    if (!m_reader)
        return;
    const int request = ++m_frameRequest;
    const QPointer<VideoEditorViewController> weakSelf(this);
    const std::shared_ptr<MovieFrameReader> reader = m_reader;
    const QSize fitting = m_preview->size() * devicePixelRatioF();
    m_readingQueue.async([weakSelf, reader, request, time, fitting] {
        std::optional<QImage> frame = reader->frame(static_cast<double>(time.count()) / 1000, fitting);
        MainQueue::async([weakSelf, request, frame = std::move(frame)] {
            if (weakSelf && frame && request == weakSelf->m_frameRequest)
                weakSelf->presentFrame(*frame);
        });
    });
}

void VideoEditorViewController::presentFrame(const QImage& frame)
{
    m_frame = frame;
    // A larger picture is made to fit; a smaller one keeps its own pixels,
    // which enlarging would only blur.
    const QSize shown = m_preview->size() * devicePixelRatioF();
    const bool fits = frame.width() <= shown.width() && frame.height() <= shown.height();
    QPixmap pixmap = QPixmap::fromImage(fits ? frame : frame.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(devicePixelRatioF());
    m_preview->setPixmap(pixmap);
}

bool VideoEditorViewController::canBeginTrimming() const
{
    return m_duration.has_value();
}

void VideoEditorViewController::beginTrimming()
{
    if (!canBeginTrimming()) {
        m_viewModel->startBeginTrimmingTimer();
        return;
    }
    m_isTrimming = true;
    m_slider->setDuration(*m_duration);
    m_timesLabel->setText(timeText(m_slider->start()) + QStringLiteral(" – ") + timeText(m_slider->end()));
    for (QWidget* control : {static_cast<QWidget*>(m_slider), static_cast<QWidget*>(m_trimButton),
                             static_cast<QWidget*>(m_cancelButton)})
        control->setEnabled(true);
    m_slider->setFocus();
}

void VideoEditorViewController::confirmTrimming()
{
    if (!m_isTrimming)
        return;
    // Once confirmed the controls are gone: the export or the result follows.
    m_isTrimming = false;
    for (QWidget* control : {static_cast<QWidget*>(m_slider), static_cast<QWidget*>(m_trimButton)})
        control->setEnabled(false);
    m_viewModel->setVideoHasBeenTrimmed(true);
    m_viewModel->handleTrimmingConfirmed({static_cast<double>(m_slider->start().count()) / 1000,
                                          static_cast<double>(m_slider->end().count()) / 1000});
}

void VideoEditorViewController::showExportProgress(float progress)
{
    m_percentsLabel->setText(QString::number(static_cast<int>(progress * 100)) + QStringLiteral("%..."));
    m_exportingBackgroundView->show();
    layOutOverlay();
    m_exportingBackgroundView->raise();
}

void VideoEditorViewController::hideExportProgress()
{
    m_exportingBackgroundView->hide();
}

void VideoEditorViewController::showError(const QString& message)
{
    auto* alert = new QMessageBox(QMessageBox::NoIcon, QString(), message, QMessageBox::NoButton, this);
    alert->setObjectName(QStringLiteral("videoEditorError"));
    alert->addButton(Strings::text(QStringLiteral("video_editor_vc_ok_btnTitle")), QMessageBox::AcceptRole);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}

void VideoEditorViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        m_viewModel->startBeginTrimmingTimer();
}

void VideoEditorViewController::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        confirmTrimming();
        break;
    case Qt::Key_Escape:
        m_viewModel->cancel();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void VideoEditorViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_frame.isNull())
        presentFrame(m_frame);
    layOutOverlay();
}

void VideoEditorViewController::layOutOverlay()
{
    m_exportingBackgroundView->adjustSize();
    QRect frame(QPoint(), m_exportingBackgroundView->sizeHint());
    frame.moveCenter(rect().center());
    m_exportingBackgroundView->setGeometry(frame);
}

} // namespace orvel
