// How fast an annotation document of 1,000 annotations of every kind is
// written and read, with texts that carry their end point and with texts the
// reader has to measure.

#include "Annotations/model/JSONSerializer.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int annotationCount = 1000;

// Every seventh annotation of each kind in turn; pens have 40 points and
// texts a style of their own.
std::vector<orvel::AnnotationModel> sampleAnnotations()
{
    using namespace orvel;
    std::vector<AnnotationModel> models;
    models.reserve(annotationCount);
    for (int index = 0; index < annotationCount; ++index) {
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

} // namespace

// Measuring texts needs fonts, and fonts need an application object; no
// display is needed for that.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QGuiApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
