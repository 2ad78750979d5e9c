// How fast the popover opens on a library of 1,000 and of 10,000 captures,
// from building the window to its first painted list, and how soon a search
// typed into it shows its result painted. The goals on 1,000 captures: the
// popover within 200 ms, the search within 50 ms.
//
//   scripts/test-session build/release/bench/orvel-bench-menubar

#include "app/menubar/CaptureListView.h"
#include "app/menubar/MenuBarSceneAssembler.h"
#include "app/testing/MenuBarFakes.h"

#include "OrvelUI/search/EditableSearchField.h"
#include "Platform/testing/EventLoop.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace orvel;

// Captures of mixed kinds, each modified a second before the next, a tenth
// of them with "invoice" in their recognised text.
class Library {
public:
    explicit Library(int count)
    {
        if (!m_folder.isValid())
            std::abort();
        const std::array<const char*, 4> extensions{"png", "jpeg", "mp4", "gif"};
        const QDateTime start = QDateTime::currentDateTime().addDays(-1);
        for (int index = 0; index < count; ++index) {
            const QString path = m_folder.filePath(
                QStringLiteral("Screen Shot %1.%2").arg(index).arg(QLatin1String(extensions[size_t(index) % extensions.size()])));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                std::abort();
            file.write(QByteArray(64, 'x'));
            file.setFileTime(start.addSecs(index), QFileDevice::FileModificationTime);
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
    QTemporaryDir m_folder;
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

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class WindowDelegate : public QObject, public MenuBarViewControllerDelegate {
public:
    void closePopover() override {}
    void selectScreenAreaFromMenu() override {}
    void showPopover() override {}
    bool isRecordingScreencast() const override { return false; }
};

tests::MenuBarServiceFakes& services(int count)
{
    static tests::MenuBarServiceFakes fakes;
    fakes.install();
    fakes.store->setFiles(library(count).files());
    fakes.ocr->storage()->restore(library(count).texts());
    return fakes;
}

// Runs the event loop until the list shows rows and has painted them.
void waitForPaintedList(MenuBarViewController& window, const PaintCounter& paints, int paintsBefore)
{
    const bool painted = testing::processEventsUntil([&] {
        return window.collectionView().model()->rowCount() > 0 && paints.paints > paintsBefore;
    }, std::chrono::seconds(30));
    if (!painted)
        std::abort();
}

void BM_OpenPopover(benchmark::State& state)
{
    services(int(state.range(0)));
    WindowDelegate delegate;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto window = MenuBarSceneAssembler::assemble(std::make_shared<MenuBarViewModel>(), &delegate);
        PaintCounter paints(window->collectionView().viewport());
        window->show();
        waitForPaintedList(*window, paints, 0);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.SetLabel("build and show until the list is painted");
}

void BM_SearchQuery(benchmark::State& state)
{
    tests::MenuBarServiceFakes& fakes = services(int(state.range(0)));
    WindowDelegate delegate;
    auto window = MenuBarSceneAssembler::assemble(std::make_shared<MenuBarViewModel>(), &delegate);
    PaintCounter paints(window->collectionView().viewport());
    window->show();
    waitForPaintedList(*window, paints, 0);
    const int expected = int(state.range(0)) / 10;
    for (auto _ : state) {
        const int before = paints.paints;
        QElapsedTimer timer;
        timer.start();
        window->searchField().setText(QStringLiteral("invoice"));
        waitForPaintedList(*window, paints, before);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (window->collectionView().model()->rowCount() != expected)
            std::abort();
        state.PauseTiming();
        window->searchField().clear();
        testing::processEventsFor(std::chrono::milliseconds(20));
        state.ResumeTiming();
    }
    state.SetLabel("type a word until its results are painted");
    benchmark::DoNotOptimize(fakes);
}

BENCHMARK(BM_OpenPopover)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SearchQuery)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
