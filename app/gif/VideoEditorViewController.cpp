/*
 * Builds the trimming window's content and joins the slider, the player, the still-frame reader
 * and the view model. Construction starts opening the movie in the background, and showing the
 * widget starts the view model's timer, which calls beginTrimming once the duration is known.
 * Until then the trimming controls stay disabled. Stills and played pictures share one preview, so
 * a request number for stills and a pause of the player keep late pictures from covering newer
 * ones. Confirming pauses, locks the controls and hands the range to the view model.
 */
#include "app/gif/VideoEditorViewController.h"

#include "app/gif/MoviePictureView.h"
#include "app/gif/PlaybackButton.h"
#include "app/gif/VideoEditorButton.h"
#include "app/gif/VideoEditorPlayback.h"
#include "app/gif/VideoRangeSlider.h"
#include "app/library/MovieFrameReader.h"

#include "OrvelShared/foundation/strings/Strings.h"
#include "Platform/dispatch/MainQueue.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

constexpr int kOverlayMargin = 7;
constexpr int kOverlaySpacing = 2;
constexpr int kOverlayCornerRadius = 11;
// The first picture is shown before the window has its final size.
constexpr QSize kFirstFrameFitting{1920, 1080};

double seconds(std::chrono::milliseconds time)
{
    return static_cast<double>(time.count()) / 1000;
}

QString timeText(std::chrono::milliseconds time)
{
    // Cuts to tenths without rounding: 83456 ms gives 834 tenths and reads 1:23.4. Minutes aren't
    // split into hours, so a longer movie shows 75:00.0.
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
      m_preview(new MoviePictureView(this)),
      m_playbackButton(new PlaybackButton(this)),
      m_slider(new VideoRangeSlider(this)),
      m_timesLabel(new QLabel(this)),
      m_keysHint(new QLabel(Strings::text(QStringLiteral("video_editor_vc_keysHint")), this)),
      m_trimButton(new VideoEditorButton(Strings::text(QStringLiteral("video_editor_vc_trim_btnTitle")), this)),
      m_cancelButton(new VideoEditorButton(Strings::text(QStringLiteral("video_editor_vc_cancel_btnTitle")), this)),
      m_exportingBackgroundView(new QWidget(this)),
      m_exportingLabel(whiteLabel(Strings::text(QStringLiteral("video_editor_vc_trimming")) + QLatin1Char(':'),
                                  QStringLiteral("exportingLabel"), m_exportingBackgroundView)),
      m_percentsLabel(whiteLabel(QStringLiteral("99%"), QStringLiteral("percentsLabel"), m_exportingBackgroundView)),
      m_playback(new VideoEditorPlayback(m_viewModel->videoFileURL().toLocalFile(), this))
{
    setObjectName(QStringLiteral("videoEditorView"));
    m_timesLabel->setObjectName(QStringLiteral("trimTimes"));
    m_keysHint->setObjectName(QStringLiteral("trimKeysHint"));
    // One line whatever the window's width, so that the controls' height and
    // so the movie's stay as the window was sized for; a narrow window cuts
    // the line, whose whole text the tooltip keeps.
    m_keysHint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_keysHint->setToolTip(m_keysHint->text());
    m_keysHint->setForegroundRole(QPalette::PlaceholderText);
    QFont hintFont = m_keysHint->font();
    hintFont.setPointSizeF(hintFont.pointSizeF() * 0.9);
    m_keysHint->setFont(hintFont);
    m_trimButton->setObjectName(QStringLiteral("trimButton"));
    m_cancelButton->setObjectName(QStringLiteral("cancelTrimButton"));

    // The slider has a row of its own with the play control, so that it keeps
    // the window's width even in the smallest window.
    auto* timeLine = new QHBoxLayout;
    timeLine->addWidget(m_playbackButton);
    timeLine->addWidget(m_slider, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_timesLabel);
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_trimButton);
    auto* controls = new QVBoxLayout;
    controls->setContentsMargins(8, 0, 8, 0);
    controls->addLayout(timeLine);
    controls->addWidget(m_keysHint);
    controls->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(m_preview, 1);
    layout->addLayout(controls);
    // Tab goes through the controls as they stand, left to right.
    setTabOrder(m_playbackButton, m_slider);
    setTabOrder(m_slider, m_cancelButton);
    setTabOrder(m_cancelButton, m_trimButton);
    // The trimming controls come once the movie is ready; Cancel is there
    // from the start, for a movie that never is.
    for (QWidget* control : {static_cast<QWidget*>(m_playbackButton), static_cast<QWidget*>(m_slider),
                             static_cast<QWidget*>(m_trimButton)})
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
    // Stays hidden until the first export progress arrives through showExportProgress.
    m_exportingBackgroundView->hide();

    connect(m_slider, &VideoRangeSlider::handleMoved, this, [this](std::chrono::milliseconds time) {
        // Pausing first makes the player's pending pictures stale, so they can't replace the still
        // asked for below or move the playhead back.
        m_playback->pause();
        showTimes();
        m_slider->setPlayhead(time);
        showFrame(seconds(time));
    });
    connect(m_slider, &VideoRangeSlider::playheadMoved, this, [this](std::chrono::milliseconds time) {
        m_playback->pause();
        showFrame(seconds(time));
    });
    connect(m_playbackButton, &QAbstractButton::clicked, this, &VideoEditorViewController::togglePlayback);
    connect(m_preview, &MoviePictureView::clicked, this, &VideoEditorViewController::togglePlayback);
    // The player may become ready before or after trimming begins, so this and beginTrimming both
    // refresh the button.
    connect(m_playback, &VideoEditorPlayback::ready, this, &VideoEditorViewController::updatePlaybackButton);
    connect(m_playback, &VideoEditorPlayback::playingChanged, m_playbackButton, &PlaybackButton::setPlaying);
    // The picture and the playhead change in the same step, so the slider marks the frame that is
    // on screen.
    connect(m_playback, &VideoEditorPlayback::frameShown, this,
            [this](const QImage& picture, std::chrono::milliseconds time) {
                m_preview->setPicture(picture);
                m_slider->setPlayhead(time);
            });
    connect(m_playback, &VideoEditorPlayback::ended, m_slider, &VideoRangeSlider::setPlayhead);
    connect(m_playback, &VideoEditorPlayback::failed, this, &VideoEditorViewController::handlePlaybackFailure);
    // The arrows step the picture whichever control has the focus, the
    // slider's handles included: Shift with them moves a handle.
    for (const auto& [key, frames] : {std::pair{Qt::Key_Left, -1}, std::pair{Qt::Key_Right, 1}}) {
        auto* step = new QShortcut(QKeySequence(key), this);
        connect(step, &QShortcut::activated, this, [this, frames = frames] { stepFrames(frames); });
    }
    connect(m_trimButton, &QAbstractButton::clicked, this, &VideoEditorViewController::confirmTrimming);
    connect(m_cancelButton, &QAbstractButton::clicked, this, [this] { m_viewModel->cancel(); });

    // The view model gets its view before the movie is opened, but its timer starts in showEvent,
    // so it doesn't ask this view anything while it is still being built.
    m_viewModel->setView(this);
    openMovie();
}

// With a movie height of 400, a layout hint of 220 and a preview minimum of 120, the controls take
// 100 and the hint is 500 high.
QSize VideoEditorViewController::sizeHint() const
{
    // The layout ignores the picture's size but for its minimum: the rest of
    // its hint is the controls'.
    return {m_size.width(), m_size.height() + layout()->sizeHint().height() - m_preview->minimumHeight()};
}

VideoEditorViewController::~VideoEditorViewController()
{
    // Cleared here because the view model is a member and outlives this body; it must not call
    // back into a view that is being destroyed.
    m_viewModel->setView(nullptr);
}

void VideoEditorViewController::openMovie()
{
    const QPointer<VideoEditorViewController> weakSelf(this);
    const QString path = m_viewModel->videoFileURL().toLocalFile();
    // Opening and decoding can take long, so they run on the reading queue. The task holds no
    // strong reference to the view, and the answer is dropped if the view has gone by then.
    m_readingQueue.async([weakSelf, path] {
        // Shared, because the reader passes from this task to the view and later into each frame
        // request, which keeps it alive until its picture is read.
        auto reader = std::make_shared<MovieFrameReader>(path);
        const std::optional<double> duration = reader->isValid() ? reader->durationSeconds() : std::nullopt;
        std::optional<QImage> firstFrame;
        if (duration)
            firstFrame = reader->frame(0, kFirstFrameFitting);
        MainQueue::async([weakSelf, reader, duration, firstFrame = std::move(firstFrame)] {
            if (!weakSelf)
                return;
            // Written as a negated comparison so that a NaN duration is turned down along with
            // zero and negative ones. The duration then stays unset and trimming never begins.
            if (!duration || !(*duration > 0)) {
                weakSelf->showError(Strings::text(QStringLiteral("video_editor_vc_assetIsAbsent")));
                return;
            }
            weakSelf->m_reader = reader;
            // Rounded to the nearest millisecond, so 12.3456 s becomes 12346 ms. Setting it is
            // what lets canBeginTrimming answer yes.
            weakSelf->m_duration = std::chrono::milliseconds(std::llround(*duration * 1000));
            if (firstFrame)
                weakSelf->m_preview->setPicture(*firstFrame);
            // A player that failed first waited for the movie to be known
            // openable, so that one alert tells what went wrong.
            if (weakSelf->m_playbackFailed)
                weakSelf->handlePlaybackFailure();
        });
    });
}

void VideoEditorViewController::showFrame(double seconds)
{
    if (!m_reader)
        return;
    // Dragging asks for many frames in a row. Each request takes the next number, and its answer
    // is shown only if no later request or start of playing has raised the number since.
    const int request = ++m_frameRequest;
    const QPointer<VideoEditorViewController> weakSelf(this);
    const std::shared_ptr<MovieFrameReader> reader = m_reader;
    // Read here because widgets belong to the main thread; the queue's task gets the size by
    // value.
    const QSize fitting = m_preview->pixelSize();
    m_readingQueue.async([weakSelf, reader, request, seconds, fitting] {
        std::optional<QImage> frame = reader->frame(seconds, fitting);
        MainQueue::async([weakSelf, request, frame = std::move(frame)] {
            // A frame that couldn't be read leaves the previous picture standing instead of
            // clearing it.
            if (weakSelf && frame && request == weakSelf->m_frameRequest)
                weakSelf->m_preview->setPicture(*frame);
        });
    });
}

void VideoEditorViewController::togglePlayback()
{
    // Space and clicks on the picture arrive here too, so the button's enabled state is the common
    // test of whether playing is possible.
    if (!m_playbackButton->isEnabled())
        return;
    if (m_playback->isPlaying()) {
        m_playback->pause();
        return;
    }
    std::chrono::milliseconds from = m_slider->playhead();
    // For a range of 2000 to 5000 ms, a playhead at 4999 plays on from there, while one at 5000 or
    // at 1500 starts again from 2000.
    if (from < m_slider->start() || from >= m_slider->end())
        from = m_slider->start();
    // A still picture still to come would cover the playing ones.
    ++m_frameRequest;
    m_playback->play(from, m_slider->end(), m_preview->pixelSize());
}

void VideoEditorViewController::stepFrames(int frames)
{
    // An enabled button also means the player is ready, so the frame length used as a divisor
    // below has been set by the opened movie.
    if (!m_playbackButton->isEnabled() || m_playback->isPlaying())
        return;
    const double frame = m_playback->frameSeconds();
    // Frames count from zero: 1000 ms at 0.04 s a frame makes 25 frames, the last being 24. The
    // lower bound of 0 keeps the clamp's limits in order for an empty duration.
    const double lastFrame = std::max(0.0, std::ceil(seconds(m_slider->duration()) / frame) - 1);
    // Rounding finds the frame the playhead marks, as its time was rounded up to a whole
    // millisecond. At 30 frames a second, 34 ms divided by 33.33 is 1.02, so frame 1; a step right
    // gives frame 2, which starts at 67 ms.
    const double index = std::clamp(std::round(seconds(m_slider->playhead()) / frame) + frames, 0.0, lastFrame);
    m_slider->setPlayhead(m_playback->frameStart(index));
    // Reads the playhead back from the slider, so the picture matches the position the slider
    // really holds.
    showFrame(seconds(m_slider->playhead()));
}

// Runs when the player fails and again from openMovie when the failure came before the duration
// was known. The first call then just records the failure and the second shows it. Trimming stays
// possible without playback.
void VideoEditorViewController::handlePlaybackFailure()
{
    m_playbackFailed = true;
    updatePlaybackButton();
    // Told once, and only of a movie that opened: one that did not has its
    // own alert.
    if (!m_duration || m_playbackFailureShown)
        return;
    m_playbackFailureShown = true;
    showError(Strings::text(QStringLiteral("video_editor_vc_cantPlay")));
}

void VideoEditorViewController::updatePlaybackButton()
{
    // The conditions are met in no fixed order, so each place that changes one calls this. A
    // playback failure is never cleared, which keeps the button off for good.
    m_playbackButton->setEnabled(m_isTrimming && m_playback->isReady() && !m_playbackFailed);
}

void VideoEditorViewController::showTimes()
{
    m_timesLabel->setText(timeText(m_slider->start()) + QStringLiteral(" – ") + timeText(m_slider->end()));
}

bool VideoEditorViewController::canBeginTrimming() const
{
    return m_duration.has_value();
}

void VideoEditorViewController::beginTrimming()
{
    // Called before the duration is known, it goes back to waiting on the view model's timer.
    if (!canBeginTrimming()) {
        m_viewModel->startBeginTrimmingTimer();
        return;
    }
    m_isTrimming = true;
    // The slider needs its duration before showTimes, which reads the start and end from it.
    m_slider->setDuration(*m_duration);
    showTimes();
    for (QWidget* control : {static_cast<QWidget*>(m_slider), static_cast<QWidget*>(m_trimButton)})
        control->setEnabled(true);
    updatePlaybackButton();
    // A disabled widget can't take the focus, so this has to follow the enabling above.
    m_slider->setFocus();
}

void VideoEditorViewController::confirmTrimming()
{
    // Return reaches this before trimming has begun and again after it was confirmed; the flag
    // lets one confirmation through and so one export.
    if (!m_isTrimming)
        return;
    // Once confirmed the controls are gone: the export or the result follows.
    m_isTrimming = false;
    m_playback->pause();
    for (QWidget* control : {static_cast<QWidget*>(m_slider), static_cast<QWidget*>(m_trimButton)})
        control->setEnabled(false);
    // With trimming off this disables the play button, and togglePlayback and stepFrames stop with
    // it, since both test it.
    updatePlaybackButton();
    // Must come before the range is handed over: the view model exports if this flag is set and
    // otherwise reports the untouched movie.
    m_viewModel->setVideoHasBeenTrimmed(true);
    m_viewModel->handleTrimmingConfirmed({seconds(m_slider->start()), seconds(m_slider->end())});
}

void VideoEditorViewController::showExportProgress(float progress)
{
    // The cast cuts the fraction, so 0.537 shows as 53% and 100% doesn't appear before the
    // progress reaches 1.
    m_percentsLabel->setText(QString::number(static_cast<int>(progress * 100)) + QStringLiteral("%..."));
    m_exportingBackgroundView->show();
    // Laid out after each text change, as the label's width differs between 9% and 10%; raised
    // afterwards so that it lies over the preview.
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
    // The alert is opened without blocking, so it can't be a local variable; it deletes itself
    // once closed.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // Answered, the alert hands the keys back to the window it held, so that
    // Escape then cancels, also where no window manager gives the focus back.
    connect(alert, &QDialog::finished, this, [this] { window()->activateWindow(); });
    alert->open();
}

void VideoEditorViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as when a minimized window is
    // restored. Starting the timer for them would run beginTrimming a second time.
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
    case Qt::Key_Space:
        // Held, it plays and pauses once.
        if (!event->isAutoRepeat())
            togglePlayback();
        break;
    // Other keys go to the base class, which ignores them so that they can travel on to the
    // parent; the handled ones are accepted below and stop here.
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void VideoEditorViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutOverlay();
}

void VideoEditorViewController::layOutOverlay()
{
    m_exportingBackgroundView->adjustSize();
    // The overlay isn't in the main layout, so its place is computed by hand: its hinted size,
    // centred in the view, again after each resize.
    QRect frame(QPoint(), m_exportingBackgroundView->sizeHint());
    frame.moveCenter(rect().center());
    m_exportingBackgroundView->setGeometry(frame);
}

} // namespace orvel
