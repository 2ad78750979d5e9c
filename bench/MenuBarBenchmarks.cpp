// How fast the popover opens on a library of 1,000, 10,000 and 50,000 captures,
// from building the window to its list painted with the thumbnails of the
// rows in sight, the first time (the desktop's thumbnail cache is empty, so
// every thumbnail is decoded from its 1920x1080 picture) and when the same
// window is shown again, soon and after the keep time (the thumbnails made
// again from the desktop's cache, with or without a new native window); and
// how soon a search typed into it shows its result painted. The captures in
// sight are real screenshots: 1,000 PNG pictures of varied content, written
// once per run. The goals on 1,000 captures: the popover within 200 ms, the
// search within 50 ms.
//
//   scripts/test-session build/release/bench/orvel-bench-menubar

#include "app/library/ThumbnailsCreator.h"
#include "app/menubar/CaptureListView.h"
#include "app/menubar/MenuBarSceneAssembler.h"
#include "app/testing/MenuBarFakes.h"

#include "OrvelUI/search/EditableSearchField.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/testing/EventLoop.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using namespace orvel;

constexpr int screenshotCount = 1000;
constexpr QSize screenshotSize(1920, 1080);

// The benchmark's folder: the screenshots, the libraries and the desktop's
// thumbnail cache, which the benchmark empties when it needs a cold one.
QTemporaryDir& workFolder()
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        std::abort();
    return folder;
}

QString thumbnailCacheHome()
{
    return workFolder().filePath(QStringLiteral("cache"));
}

void emptyThumbnailCache()
{
    QDir(thumbnailCacheHome() + QStringLiteral("/thumbnails")).removeRecursively();
}

// A desktop of the index's colours with a few windows of text and a photo:
// flat areas, sharp edges and noise, like a real screenshot.
QImage screenshotPicture(int index)
{
    std::mt19937 random(uint32_t(index) + 1);
    const auto between = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    QImage image(screenshotSize, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient desktop(0, 0, screenshotSize.width(), screenshotSize.height());
    desktop.setColorAt(0, QColor::fromHsv(index * 37 % 360, 120, 200));
    desktop.setColorAt(1, QColor::fromHsv(index * 53 % 360, 160, 90));
    painter.fillRect(image.rect(), desktop);
    for (int window = 0; window < 3; ++window) {
        const QRect frame(between(0, 1100), between(0, 500), between(500, 800), between(300, 560));
        painter.fillRect(frame, QColor(246, 246, 246));
        painter.fillRect(frame.adjusted(0, 0, 0, 28 - frame.height()), QColor::fromHsv(between(0, 359), 40, 220));
        painter.setPen(QColor(30, 30, 30));
        for (int line = 0, y = frame.top() + 50; y < frame.bottom() - 10; ++line, y += 20)
            painter.drawText(frame.left() + 12, y, QStringLiteral("Line %1 of window %2, item %3: %4")
                                                       .arg(line).arg(window).arg(index).arg(between(0, 1 << 30)));
    }
    const QRect photo(between(100, 1400), between(100, 700), 420, 300);
    for (int y = photo.top(); y <= photo.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = photo.left(); x <= photo.right(); ++x)
            row[x] = qRgb(between(0, 255), between(0, 255), between(0, 255));
    }
    return image;
}

// The screenshots every library shows on top, each modified a second before
// the next and later than any other capture; written once, on a few threads.
class Screenshots {
public:
    explicit Screenshots(const QDateTime& newest)
    {
        const QString folder = workFolder().filePath(QStringLiteral("screenshots"));
        if (!QDir().mkpath(folder))
            std::abort();
        for (int index = 0; index < screenshotCount; ++index)
            m_paths.append(folder + QStringLiteral("/Screen Shot %1.png").arg(index));
        std::atomic_int next = 0;
        std::atomic_bool failed = false;
        std::vector<std::thread> writers;
        for (int thread = 0; thread < 3; ++thread)
            writers.emplace_back([&] {
                for (int index = next++; index < screenshotCount; index = next++) {
                    if (!screenshotPicture(index).save(m_paths.at(index), "PNG"))
                        failed = true;
                }
            });
        for (std::thread& writer : writers)
            writer.join();
        for (int index = 0; index < screenshotCount && !failed; ++index) {
            QFile file(m_paths.at(index));
            failed = !file.open(QIODevice::ReadWrite)
                || !file.setFileTime(newest.addSecs(index - screenshotCount), QFileDevice::FileModificationTime);
        }
        if (failed)
            std::abort();
    }

    const QStringList& paths() const { return m_paths; }

private:
    QStringList m_paths;
};

const QDateTime& newestCapture()
{
    static const QDateTime newest = QDateTime::currentDateTime().addSecs(-60);
    return newest;
}

const Screenshots& screenshots()
{
    static const Screenshots made(newestCapture());
    return made;
}

// The screenshots above (linked, so they are written only once) and, before
// them, small captures of mixed kinds up to the count; a tenth of all of them
// with "invoice" in their recognised text.
class Library {
public:
    explicit Library(int count)
    {
        const QString folder = workFolder().filePath(QStringLiteral("library-%1").arg(count));
        if (!QDir().mkpath(folder))
            std::abort();
        const std::array<const char*, 4> extensions{"png", "jpeg", "mp4", "gif"};
        const int older = count - screenshotCount;
        for (int index = 0; index < count; ++index) {
            QString path;
            if (index < older) {
                path = folder + QStringLiteral("/Capture %1.%2").arg(index).arg(QLatin1String(extensions[size_t(index) % extensions.size()]));
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly))
                    std::abort();
                file.write(QByteArray(64, 'x'));
                file.setFileTime(newestCapture().addSecs(index - count), QFileDevice::FileModificationTime);
            } else {
                const QString& screenshot = screenshots().paths().at(index - older);
                path = folder + QLatin1Char('/') + QFileInfo(screenshot).fileName();
                if (::link(QFile::encodeName(screenshot).constData(), QFile::encodeName(path).constData()) != 0)
                    std::abort();
            }
            const QUrl url = QUrl::fromLocalFile(path);
            m_files.append(url);
            m_texts.insert({QString::number(index), url,
                            index % 10 == 0 ? QStringLiteral("INVOICE %1 total due").arg(index)
                                            : QStringLiteral("meeting notes %1").arg(index)});
        }
    }

    const QList<QUrl>& files() const { return m_files; }
    const OCRItemSet& texts() const { return m_texts; }

private:
    QList<QUrl> m_files;
    OCRItemSet m_texts;
};

const Library& library(int count)
{
    static std::map<int, std::unique_ptr<Library>> libraries;
    auto& made = libraries[count];
    if (!made)
        made = std::make_unique<Library>(count);
    return *made;
}

// Counts the paints of the list, and those that show every row in sight with
// its thumbnail (checked as the paint starts, so the paint draws them), and
// how many rows the list held at its latest paint.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(CaptureListView& list) : m_list(list) { list.viewport()->installEventFilter(this); }
    int paints = 0;
    int paintsWithThumbnails = 0;
    int rowsAtLatestPaint = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            rowsAtLatestPaint = m_list.listModel().rowCount();
            if (rowsInSightHaveThumbnails())
                ++paintsWithThumbnails;
        }
        return false;
    }

private:
    bool rowsInSightHaveThumbnails() const
    {
        const CaptureListModel& model = m_list.listModel();
        const QRect sight = m_list.viewport()->rect();
        int inSight = 0;
        for (int row = 0; row < model.rowCount(); ++row) {
            if (!m_list.visualRect(model.index(row)).intersects(sight))
                continue;
            const MenuBarItemCell* cell = model.filledCell(model.fileURLs().at(row));
            if (!cell || cell->thumbnail().isNull())
                return false;
            ++inSight;
        }
        return inSight > 0;
    }

    CaptureListView& m_list;
};

class WindowDelegate : public QObject, public MenuBarViewControllerDelegate {
public:
    void closePopover() override {}
    void selectScreenAreaFromMenu() override {}
    void showPopover() override {}
    bool isRecordingScreencast() const override { return false; }
};

// The fakes around the window, with the application's own thumbnails.
tests::MenuBarServiceFakes& services(int count)
{
    static tests::MenuBarServiceFakes fakes;
    fakes.install();
    ServiceContainer::shared().registerType<ThumbnailsService, ThumbnailsCreator>(QStringLiteral("thumbnailsService"));
    fakes.store->setFiles(library(count).files());
    for (const OCRItem& item : library(count).texts())
        fakes.ocr->storage()->update(item);
    return fakes;
}

void waitFor(const std::function<bool()>& condition)
{
    if (!testing::processEventsUntil(condition, std::chrono::seconds(30)))
        std::abort();
}

// Runs the event loop until the list has painted this many rows: the lists
// are made off the main thread, so a paint before they arrive shows the
// earlier rows.
void waitForPaintedRows(const PaintCounter& paints, int paintsBefore, int rows)
{
    waitFor([&] { return paints.paints > paintsBefore && paints.rowsAtLatestPaint == rows; });
}

// Runs the event loop until the list has painted its rows in sight with their thumbnails.
void waitForThumbnails(const PaintCounter& paints, int paintsBefore)
{
    waitFor([&] { return paints.paintsWithThumbnails > paintsBefore; });
}

void BM_OpenPopover(benchmark::State& state)
{
    services(int(state.range(0)));
    WindowDelegate delegate;
    for (auto _ : state) {
        state.PauseTiming();
        emptyThumbnailCache();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        auto window = MenuBarSceneAssembler::assemble(std::make_shared<MenuBarViewModel>(), &delegate);
        PaintCounter paints(window->collectionView());
        window->show();
        waitForThumbnails(paints, 0);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.SetLabel("build and show until the rows in sight are painted with thumbnails decoded anew");
}

void BM_ReopenPopover(benchmark::State& state)
{
    services(int(state.range(0)));
    WindowDelegate delegate;
    auto window = MenuBarSceneAssembler::assemble(std::make_shared<MenuBarViewModel>(), &delegate);
    PaintCounter paints(window->collectionView());
    window->show();
    waitForThumbnails(paints, 0);
    for (auto _ : state) {
        state.PauseTiming();
        window->hide();
        testing::processEventsFor(std::chrono::milliseconds(50));
        const int before = paints.paintsWithThumbnails;
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        window->show();
        waitForThumbnails(paints, before);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.SetLabel("show the hidden window again until the rows in sight are painted with thumbnails");
}

// A window holding the list as the tray's popover does, which lets go of its
// native window, its backing store and the pictures drawn of its icons as a
// popover left closed does.
class PopoverHost : public QWidget {
public:
    explicit PopoverHost(std::unique_ptr<MenuBarViewController> content)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), m_content(*content.release())
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->addWidget(&m_content);
    }

    MenuBarViewController& content() const { return m_content; }
    void releaseNativeWindow()
    {
        destroy();
        QPixmapCache::clear();
    }

private:
    MenuBarViewController& m_content;
};

void BM_ReopenPopoverAfterKeepTime(benchmark::State& state)
{
    services(int(state.range(0)));
    WindowDelegate delegate;
    PopoverHost window(MenuBarSceneAssembler::assemble(std::make_shared<MenuBarViewModel>(), &delegate));
    window.content().setThumbnailKeepTime(std::chrono::milliseconds(0));
    PaintCounter paints(window.content().collectionView());
    window.show();
    waitForThumbnails(paints, 0);
    for (auto _ : state) {
        state.PauseTiming();
        window.hide();
        waitFor([&] { return window.content().collectionView().listModel().filledCellCount() == 0; });
        if (state.range(1))
            window.releaseNativeWindow();
        testing::processEventsFor(std::chrono::milliseconds(50));
        const int before = paints.paintsWithThumbnails;
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        window.show();
        waitForThumbnails(paints, before);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.SetLabel(state.range(1) ? "show after the keep time: the native window and the thumbnails (from the desktop's cache) made again"
                                  : "show after the keep time: the thumbnails (from the desktop's cache) made again");
}

void BM_SearchQuery(benchmark::State& state)
{
    tests::MenuBarServiceFakes& fakes = services(int(state.range(0)));
    WindowDelegate delegate;
    auto window = MenuBarSceneAssembler::assemble(std::make_shared<MenuBarViewModel>(), &delegate);
    PaintCounter paints(window->collectionView());
    window->show();
    const int all = int(state.range(0));
    waitForPaintedRows(paints, 0, all);
    const int expected = all / 10;
    for (auto _ : state) {
        const int before = paints.paints;
        QElapsedTimer timer;
        timer.start();
        window->searchField().setText(QStringLiteral("invoice"));
        waitForPaintedRows(paints, before, expected);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        const int searched = paints.paints;
        window->searchField().clear();
        waitForPaintedRows(paints, searched, all);
        state.ResumeTiming();
    }
    state.SetLabel("type a word until its results are painted");
    benchmark::DoNotOptimize(fakes);
}

BENCHMARK(BM_OpenPopover)->Arg(1000)->Arg(10000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ReopenPopover)->Arg(1000)->Arg(10000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ReopenPopoverAfterKeepTime)->ArgsProduct({{1000, 10000, 50000}, {0, 1}})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SearchQuery)->Arg(1000)->Arg(10000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    // The desktop's thumbnail cache of this run only, so that a first opening decodes every picture.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(thumbnailCacheHome()));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
