// The entry point of the file transfer module; see FileTransferModule.h.
#include "Platform/network/FileTransferModule.h"

#include <QFile>

#include <curl/curl.h>

#include <memory>
#include <mutex>

using namespace orvel;

namespace {

// libcurl moves this much between the file and the connection at a time; its
// default of 64 KB costs a fast link a quarter of its speed.
constexpr long uploadBufferSize = 1024 * 1024;

struct Transfer {
    QFile file;
    const FilePutProgress* progress = nullptr;
    QByteArray body;
    bool stopped = false;
};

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

int reportProgress(void* data, curl_off_t, curl_off_t, curl_off_t total, curl_off_t sent)
{
    auto* transfer = static_cast<Transfer*>(data);
    if ((*transfer->progress)(sent, total))
        return 0;
    transfer->stopped = true;
    return 1;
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

    const CURLcode result = curl_easy_perform(handle);
    FilePutOutcome outcome;
    if (transfer.stopped) {
        outcome.ending = FilePutOutcome::Ending::stopped;
    } else if (result != CURLE_OK) {
        outcome.errorMessage = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(result));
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
