// How fast an annotation document of 1,000 annotations of every kind is
// written and read, with texts that carry their end point and with texts the
// reader has to measure; and how fast a canvas made by the factory repaints
// 1,000 annotations at 1920 x 1080 (goal: under 16 ms, one frame at 60 Hz)
// and follows one step of a drag among 200 (goal: under 4 ms), without and
// with the repaint that shows it.

#include "Annotations/canvas/AnnotationsCanvasFactory.h"
#include "Annotations/model/JSONSerializer.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int annotationCount = 1000;

// Every seventh annotation of each kind in turn; pens have 40 points and
// texts a style of their own.
std::vector<orvel::AnnotationModel> sampleAnnotations(int count = annotationCount)
{
    using namespace orvel;
    std::vector<AnnotationModel> models;
    models.reserve(count);
    for (int index = 0; index < count; ++index) {
        const double offset = index % 300;
        switch (index % 7) {
        case 0:
            models.push_back(Arrow::Mocks::mock());
            break;
        case 1: {
            Pen pen = Pen::Mocks::mock();
            for (int point = 0; point < 40; ++point)
                pen.points.push_back({offset + point * 1.25, offset - point * 0.75});
            models.push_back(pen);
            break;
        }
        case 2:
            models.push_back(Rect::Mocks::mockRegular());
            break;
        case 3:
            models.push_back(Rect::Mocks::mockObfuscate());
            break;
        case 4:
            models.push_back(Rect::Mocks::mockHighlight());
            break;
        case 5:
            models.push_back(Number::Mocks::mock());
            break;
        default: {
            Text text = Text::Mocks::mockText1();
            text.style = TextParams::randomFont();
            text.text = QStringLiteral("Annotation %1 / with a slash").arg(index);
            models.push_back(text);
        }
        }
        models.back().setZPosition(index);
    }
    return models;
}

QByteArray written(const std::vector<orvel::AnnotationModel>& models)
{
    const auto document = orvel::JSONSerializer::serializeToSortedData(models);
    if (document.isFailure())
        std::abort();
    return document.value();
}

void writeDocument(benchmark::State& state)
{
    const std::vector<orvel::AnnotationModel> models = sampleAnnotations();
    for (auto _ : state)
        benchmark::DoNotOptimize(orvel::JSONSerializer::serializeToSortedData(models));
    state.SetItemsProcessed(state.iterations() * annotationCount);
    state.SetBytesProcessed(state.iterations() * written(models).size());
}
BENCHMARK(writeDocument)->Unit(benchmark::kMillisecond);

void readDocument(benchmark::State& state, bool measureTexts)
{
    QByteArray document = written(sampleAnnotations());
    if (measureTexts)
        document.replace(QByteArray(R"(,"to":{"x":200,"y":200},"text")"), QByteArray(R"(,"text")"));
    for (auto _ : state) {
        const auto result = orvel::JSONSerializer::deserializeFromSortedData(document);
        if (result.isFailure() || result.value().models().size() != size_t(annotationCount))
            state.SkipWithError("the document did not read");
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * annotationCount);
    state.SetBytesProcessed(state.iterations() * document.size());
}
BENCHMARK_CAPTURE(readDocument, withEndPoints, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readDocument, measuringTexts, true)->Unit(benchmark::kMillisecond);

constexpr QSize canvasSize(1920, 1080);

// The sample annotations scattered over the whole canvas.
std::vector<orvel::AnnotationModel> scatteredAnnotations(int count)
{
    std::vector<orvel::AnnotationModel> models = sampleAnnotations(count);
    for (std::size_t index = 0; index < models.size(); ++index) {
        const double dx = double(index * 137 % (canvasSize.width() - 300));
        const double dy = double(index * 71 % (canvasSize.height() - 300));
        std::vector<orvel::AnnotationPoint> points = models[index].points();
        for (orvel::AnnotationPoint& point : points)
            point = {point.x + dx, point.y + dy};
        models[index].setPoints(points);
    }
    return models;
}

// A canvas as a host makes it, laid out at full HD and holding the models,
// drawn into an image as the screen would show it.
class CanvasOnScreen {
public:
    explicit CanvasOnScreen(const std::vector<orvel::AnnotationModel>& models)
        : m_made(orvel::AnnotationsCanvasFactory::instantiate()), m_frame(canvasSize, QImage::Format_ARGB32_Premultiplied)
    {
        view().resize(canvasSize);
        view().installEventFilter(&m_paints);
        view().show();
        QCoreApplication::processEvents();
        parts().modelsManager->add(models);
        // Obfuscations show a colour, as they show an image's pattern.
        view().updateObfuscation(QColor(Qt::black));
        for (int turn = 0; turn < 100 && view().allDrawables().size() < models.size(); ++turn)
            QCoreApplication::processEvents();
        if (view().allDrawables().size() < models.size())
            std::abort();
    }

    orvel::DrawableCanvasView& view() { return *m_made.canvasView; }
    orvel::AnnotationsManagingParts& parts() { return m_made.parts; }

    void repaint()
    {
        m_frame.fill(Qt::transparent);
        QPainter painter(&m_frame);
        view().render(&painter);
    }

    // Paints what the changes since the last paint exposed, as the window
    // does on its next frame; returns whether anything was painted.
    bool repaintExposed()
    {
        const int paintsBefore = m_paints.count;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        return m_paints.count > paintsBefore;
    }

private:
    struct PaintCounter : QObject {
        bool eventFilter(QObject*, QEvent* event) override
        {
            count += event->type() == QEvent::Paint;
            return false;
        }
        int count = 0;
    };

    PaintCounter m_paints;
    orvel::AnnotationsCanvasFactory::Canvas m_made;
    QImage m_frame;
};

void repaintCanvas(benchmark::State& state)
{
    CanvasOnScreen canvas(scatteredAnnotations(annotationCount));
    // A window that has painted once: what is made on the first paint is kept.
    canvas.repaint();
    for (auto _ : state)
        canvas.repaint();
    state.SetItemsProcessed(state.iterations() * annotationCount);
    state.SetLabel("1,000 annotations at 1920 x 1080; goal under 16 ms");
}
BENCHMARK(repaintCanvas)->Unit(benchmark::kMillisecond);

// An arrow pressed and dragged to and fro, each step alone or followed by the
// repaint the window makes of what the step exposed.
void dragStep(benchmark::State& state, bool repaint)
{
    std::vector<orvel::AnnotationModel> models = scatteredAnnotations(200);
    orvel::Arrow dragged = orvel::Arrow::Mocks::mock();
    dragged.origin = {900, 500};
    dragged.to = {1100, 600};
    dragged.zPosition = 1000;
    models.push_back(dragged);
    CanvasOnScreen canvas(models);
    canvas.repaintExposed();
    const QPointF pressed(1000, 550);
    canvas.view().mouseDownSubject().send(pressed);
    int step = 0;
    for (auto _ : state) {
        ++step;
        canvas.view().mouseDraggedSubject().send(pressed + QPointF(step % 40, step % 25));
        if (repaint && !canvas.repaintExposed())
            state.SkipWithError("the step exposed nothing to paint");
    }
    canvas.view().mouseUpSubject().send(pressed);
    state.SetLabel("one step among 200 annotations; goal under 4 ms");
}
BENCHMARK_CAPTURE(dragStep, stepOnly, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(dragStep, withRepaint, true)->Unit(benchmark::kMillisecond);

} // namespace

// Measuring texts needs fonts, and fonts need an application object; the
// canvas needs widgets. No display is needed for either.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
