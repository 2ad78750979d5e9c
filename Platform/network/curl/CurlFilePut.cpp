// The entry point of the file transfer module; see FileTransferModule.h.
#include "Platform/network/FileTransferModule.h"

#include <QFile>

#include <curl/curl.h>

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

using namespace orvel;

namespace {

// libcurl moves this much between the file and the connection at a time; its
// default of 64 KB costs a fast link a quarter of its speed.
constexpr long uploadBufferSize = 1024 * 1024;
// The longest wait for the connection between two looks at the progress: the
// acknowledgements that free the send buffer do not always wake the wait.
constexpr int longestWaitMs = 200;

struct Transfer {
    QFile file;
    const FilePutProgress* progress = nullptr;
    // The sockets libcurl has open, of which the connection is the last
    // left once the other addresses it tried are closed; libcurl itself names
    // the connection's socket only once the transfer is done.
    std::vector<curl_socket_t> sockets;
    QByteArray body;

    curl_socket_t connection() const { return sockets.empty() ? CURL_SOCKET_BAD : sockets.back(); }
};

int keepSocket(void* data, curl_socket_t socket, curlsocktype)
{
    static_cast<Transfer*>(data)->sockets.push_back(socket);
    return CURL_SOCKOPT_OK;
}

int closeSocket(void* data, curl_socket_t socket)
{
    std::vector<curl_socket_t>& sockets = static_cast<Transfer*>(data)->sockets;
    sockets.erase(std::remove(sockets.begin(), sockets.end(), socket), sockets.end());
    return ::close(socket);
}

size_t readBlock(char* buffer, size_t size, size_t count, void* data)
{
    const qint64 read = static_cast<Transfer*>(data)->file.read(buffer, qint64(size * count));
    return read < 0 ? size_t(CURL_READFUNC_ABORT) : size_t(read);
}

size_t keepBody(char* data, size_t size, size_t count, void* target)
{
    static_cast<Transfer*>(target)->body.append(data, qsizetype(size * count));
    return size * count;
}

// libcurl counts what it handed to the kernel; the kernel may hold megabytes
// of it that the receiver has not acknowledged yet. Under TLS the kernel holds
// records, a little larger than the body bytes in them, so the figure is
// short by their overhead, never ahead.
int reportProgress(void* data, curl_off_t, curl_off_t, curl_off_t total, curl_off_t sent)
{
    auto* transfer = static_cast<Transfer*>(data);
    int unacknowledged = 0;
    const curl_socket_t socket = transfer->connection();
    if (socket == CURL_SOCKET_BAD || ::ioctl(socket, SIOCOUTQ, &unacknowledged) != 0)
        unacknowledged = 0;
    (*transfer->progress)(std::max<curl_off_t>(0, sent - unacknowledged), total);
    return 0;
}

// A reset drops what the kernel still holds for the connection; a plain
// close would deliver it, and the receiver would go on taking the file.
void resetConnection(const Transfer& transfer)
{
    const linger abortive{1, 0};
    for (const curl_socket_t socket : transfer.sockets)
        ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
}

// Whether the request's head and every byte of the body have left libcurl
// and the receiving machine has acknowledged them all. The receiver then has
// the whole file and may store it even after a reset, which leaves what it
// acknowledged readable to it: only its answer, or its end of the
// connection, tells what it made of the file. While a byte is still
// unacknowledged here, a reset drops it and the receiver can never have the
// whole body.
bool bodyDelivered(CURL* handle, const Transfer& transfer)
{
    long headBytes = 0;
    curl_off_t bodyBytes = 0;
    int unacknowledged = 0;
    const curl_socket_t socket = transfer.connection();
    return curl_easy_getinfo(handle, CURLINFO_REQUEST_SIZE, &headBytes) == CURLE_OK && headBytes > 0
        && curl_easy_getinfo(handle, CURLINFO_SIZE_UPLOAD_T, &bodyBytes) == CURLE_OK && bodyBytes >= transfer.file.size()
        && socket != CURL_SOCKET_BAD && ::ioctl(socket, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged == 0;
}

// Runs the transfer until it ends or the stopper stops it; the transfer's
// result, or none when it was stopped. A stop that comes once the whole body
// was delivered lets the transfer run to its end instead: the server may
// store the file whatever the connection becomes, and the caller must learn
// when it is done with it.
std::optional<CURLcode> perform(CURL* handle, const Transfer& transfer, FilePutStopper* stopper)
{
    const std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), curl_multi_cleanup);
    if (!multi || curl_multi_add_handle(multi.get(), handle) != CURLM_OK)
        return CURLE_FAILED_INIT;
    if (stopper)
        stopper->setWake([waking = multi.get()] { curl_multi_wakeup(waking); });
    std::optional<CURLcode> result;
    int running = 1;
    while (!(stopper && stopper->isStopped() && !bodyDelivered(handle, transfer))) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            int left = 0;
            const CURLMsg* message = curl_multi_info_read(multi.get(), &left);
            result = message && message->msg == CURLMSG_DONE ? message->data.result : CURLE_FAILED_INIT;
            break;
        }
        curl_multi_poll(multi.get(), nullptr, 0, longestWaitMs, nullptr);
    }
    if (stopper)
        stopper->setWake({});
    if (!result)
        resetConnection(transfer);
    curl_multi_remove_handle(multi.get(), handle);
    return result;
}

FilePutOutcome failure(QString message)
{
    FilePutOutcome outcome;
    outcome.errorMessage = std::move(message);
    return outcome;
}

} // namespace

extern "C" __attribute__((visibility("default"))) FilePutOutcome orvelPutFile(const FilePutRequest& request,
                                                                             const FilePutProgress& progress)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    Transfer transfer;
    transfer.progress = &progress;
    transfer.file.setFileName(request.filePath);
    if (!transfer.file.open(QIODevice::ReadOnly))
        return failure(transfer.file.errorString());

    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return failure(QStringLiteral("The transfer could not be prepared"));
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, QByteArray(name + ": " + value).constData());
    // The signed address takes the body at once: no waiting for "100 Continue".
    headers = curl_slist_append(headers, "Expect:");
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers, curl_slist_free_all);

    const QByteArray url = request.url.toEncoded();
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // Over HTTP/2 libcurl may keep tens of kilobytes of the body in its own
    // buffers and counts them as sent: a small file would seem half
    // delivered before a byte of it reached the kernel.
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, curl_off_t(transfer.file.size()));
    curl_easy_setopt(handle, CURLOPT_UPLOAD_BUFFERSIZE, uploadBufferSize);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, readBlock);
    curl_easy_setopt(handle, CURLOPT_READDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, keepBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, reportProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, long(request.stallTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_SOCKOPTFUNCTION, keepSocket);
    curl_easy_setopt(handle, CURLOPT_SOCKOPTDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_CLOSESOCKETFUNCTION, closeSocket);
    curl_easy_setopt(handle, CURLOPT_CLOSESOCKETDATA, &transfer);

    const std::optional<CURLcode> result = perform(handle, transfer, request.stopper.get());
    FilePutOutcome outcome;
    if (!result) {
        outcome.ending = FilePutOutcome::Ending::stopped;
    } else if (*result != CURLE_OK) {
        outcome.errorMessage = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(*result));
    } else {
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        outcome.ending = FilePutOutcome::Ending::answered;
        outcome.status = int(status);
        outcome.body = std::move(transfer.body);
    }
    return outcome;
}

static_assert(std::is_same_v<decltype(orvelPutFile), FileTransferModule::PutFile>);
