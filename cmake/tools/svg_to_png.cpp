// Renders an SVG picture into PNG files of the given square sizes, named
// <prefix>-<size>.png. The program shows these, so that drawing its tray icon
// at start needs no SVG code.
//
// Usage: svg_to_png PICTURE.svg OUTPUT_PREFIX SIZE...

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QTextStream>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    QTextStream errors(stderr);
    if (arguments.size() < 4) {
        errors << "usage: svg_to_png PICTURE.svg OUTPUT_PREFIX SIZE...\n";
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
        const QString output = QStringLiteral("%1-%2.png").arg(arguments.at(2)).arg(size);
        if (picture.isNull() || !picture.save(output, "PNG")) {
            errors << "cannot render " << arguments.at(1) << " into " << output << ": " << reader.errorString()
                   << '\n';
            return 1;
        }
    }
    return 0;
}
