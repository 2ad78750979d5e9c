#pragma once

#include "app/library/ocr/TextReader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvel {

// What the program and its text engine's worker process say to each other
// over their socket pair: the program sends a request, a picture and how to
// read it, and the worker answers with the lines it read. Each is one frame:
// its payload's length (32 bits) and the payload, numbers in the machine's
// own order (both ends are the same build). Whatever a frame says of sizes is
// checked against what it holds before anything is made of it: the other end
// may be a worker that went wrong.
namespace TextEngineFrames {

// The worker's end of the socket pair, as the worker finds it.
inline constexpr int workerSocket = 3;
// The file name of the worker, which lies beside the program's modules.
inline constexpr const char* workerFileName = "OrvelTextEngine";

// A request's payload can't be longer: a picture of a quarter of a billion
// pixels. The worker takes a longer one for a broken program.
inline constexpr quint32 largestRequest = 1u << 30;
// Nor a reply's: far more text than any picture holds.
inline constexpr quint32 largestReply = 64u << 20;

struct Request {
    QImage image;
    QStringList languages;
    TextRecognitionLevel level = TextRecognitionLevel::accurate;
    QString dataDirectory;
    bool withCharacterBoxes = false;
};

struct Reply {
    TextReading reading;
    // The engines the worker has started now, its helpers' too.
    int startedEngines = 0;
};

// The picture as a request carries it: its pixels need no colour table.
QImage sendablePicture(const QImage& image);
// The frame of a request for the sendable picture, but for its pixels, which
// follow it (image.constBits(), image.sizeInBytes() of them). None when the
// picture is too large for a request.
std::optional<QByteArray> requestHead(const QImage& image, const TextRecognitionRequest& request,
                                      const QString& dataDirectory, bool withCharacterBoxes);
std::optional<Request> readRequest(QByteArrayView payload);

QByteArray replyFrame(const Reply& reply);
std::optional<Reply> readReply(QByteArrayView payload);

// Waits until the socket is ready for the events (POLLIN, POLLOUT); false to
// give up. Called when a non-blocking socket has nothing to give or no room.
using Wait = std::function<bool(short events)>;
// Sends the parts of a frame whole; false when the other end went or the wait
// gave up. Never raises SIGPIPE.
bool send(int socket, QByteArrayView head, QByteArrayView rest, const Wait& wait);
// The payload of the next frame; none when the other end went, the frame is
// longer than the largest given, or the wait gave up.
std::optional<QByteArray> receive(int socket, quint32 largest, const Wait& wait);

} // namespace TextEngineFrames

} // namespace orvel
