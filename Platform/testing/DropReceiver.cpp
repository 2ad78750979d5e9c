// A program that takes one drop as a file manager or a browser does, and gets
// to it late, as a program on a busy machine may: it asks for the dropped
// file reference and PNG bytes only when told to on its standard input, and
// reads the file itself later still.
//
//   orvel-drop-receiver X Y WIDTH HEIGHT
//
// It prints "ready" once its window shows, "dropping" in the drop, "dropped
// <PNG bytes> <file URL>" after a line "take" on its input and the drop's end
// (0 bytes when no PNG was offered), and "file <bytes read>" after a line
// "read".

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

void say(const QString& line)
{
    std::cout << line.toStdString() << std::endl;
}

class Receiver final : public QWidget {
public:
    Receiver()
    {
        setAcceptDrops(true);
        setWindowFlag(Qt::FramelessWindowHint);
    }

    QUrl url;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        say(QStringLiteral("dropping"));
        std::string line;
        if (!std::getline(std::cin, line) || line != "take")
            return;
        // The offered formats came with the drag; each datum is asked of the
        // dragging program now.
        const QMimeData* offered = event->mimeData();
        url = offered->urls().value(0);
        const QString png = QStringLiteral("image/png");
        const qsizetype pngBytes = offered->hasFormat(png) ? offered->data(png).size() : 0;
        event->acceptProposedAction();
        // Reported once the drop is over.
        QTimer::singleShot(0, this, [this, pngBytes] {
            say(QStringLiteral("dropped %1 %2").arg(pngBytes).arg(url.toString(QUrl::FullyEncoded)));
        });
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 5) {
        std::cerr << "usage: orvel-drop-receiver X Y WIDTH HEIGHT" << std::endl;
        return 2;
    }
    Receiver receiver;
    receiver.setGeometry(arguments[1].toInt(), arguments[2].toInt(), arguments[3].toInt(), arguments[4].toInt());
    receiver.show();
    QTimer::singleShot(0, &receiver, [] { say(QStringLiteral("ready")); });

    QSocketNotifier input(fileno(stdin), QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &receiver, [&receiver, &input] {
        std::string line;
        if (!std::getline(std::cin, line)) {
            input.setEnabled(false);
            QApplication::quit();
            return;
        }
        if (line != "read")
            return;
        QFile file(receiver.url.toLocalFile());
        const qsizetype bytes = file.open(QIODevice::ReadOnly) ? file.readAll().size() : -1;
        say(QStringLiteral("file %1").arg(bytes));
    });
    return QApplication::exec();
}
