#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <utility>

namespace orvel {

// One PUT of a local file, as a signed upload address takes it.
struct FilePutRequest {
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QString filePath;
    // A transfer that moves no byte for this long fails.
    std::chrono::seconds stallTimeout{60};
};

// How a PUT ended: the server answered (with any status), the progress
// handler stopped it, or it failed before an answer.
struct FilePutOutcome {
    enum class Ending { answered, stopped, failed };
    Ending ending = Ending::failed;
    int status = 0;
    QByteArray body;
    QString errorMessage;
};

// The bytes sent so far and the file's size; returning false stops the
// transfer. Called on the sending thread, often.
using FilePutProgress = std::function<bool(qint64 sent, qint64 total)>;

// Sends the file and blocks the calling thread until the transfer ends. The
// file is streamed in large blocks straight to the connection, so a large file
// goes up as fast as the link allows and is never held whole.
FilePutOutcome putFile(const FilePutRequest& request, const FilePutProgress& progress);

} // namespace orvel
