// Renders an SVG picture into PNG files of the given square sizes, named
// <prefix>-<size>.png. The program shows these, so that drawing its icons
// needs no SVG code. With --pixels, the files are <prefix>-<size>.argb32
// instead: the picture's premultiplied ARGB32 pixels, row after row, as the
// screen takes them, so that even the PNG reader stays out of the way.
//
// Usage: svg_to_png [--pixels] PICTURE.svg OUTPUT_PREFIX SIZE...

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QTextStream>

namespace {

bool savePixels(const QImage& picture, const QString& path)
{
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const qsizetype rowBytes = qsizetype(pixels.width()) * 4;
    for (int row = 0; row < pixels.height(); ++row) {
        if (file.write(reinterpret_cast<const char*>(pixels.constScanLine(row)), rowBytes) != rowBytes)
            return false;
    }
    return file.commit();
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QStringList arguments = application.arguments();
    const bool pixels = arguments.size() > 1 && arguments.at(1) == QLatin1String("--pixels");
    if (pixels)
        arguments.removeAt(1);
    QTextStream errors(stderr);
    if (arguments.size() < 4) {
        errors << "usage: svg_to_png [--pixels] PICTURE.svg OUTPUT_PREFIX SIZE...\n";
        return 2;
    }
    for (const QString& sizeArgument : arguments.mid(3)) {
        bool isNumber = false;
        const int size = sizeArgument.toInt(&isNumber);
        if (!isNumber || size <= 0) {
            errors << "not a size: " << sizeArgument << '\n';
            return 2;
        }
        QImageReader reader(arguments.at(1), "svg");
        reader.setScaledSize(QSize(size, size));
        const QImage picture = reader.read();
        const QString output = QStringLiteral("%1-%2.%3").arg(arguments.at(2)).arg(size).arg(QLatin1String(pixels ? "argb32" : "png"));
        if (picture.isNull() || !(pixels ? savePixels(picture, output) : picture.save(output, "PNG"))) {
            errors << "cannot render " << arguments.at(1) << " into " << output << ": " << reader.errorString()
                   << '\n';
            return 1;
        }
    }
    return 0;
}
