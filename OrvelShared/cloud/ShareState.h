#pragma once

#include "OrvelShared/foundation/extensions/RawValues.h"

#include "Platform/core/Result.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>
#include <QtGlobal>

#include <array>

namespace orvel {

// Where a capture stands in its life on the cloud service. The stored texts
// are the case names.
enum class ShareState { preparingForUploading, uploading, error, uploaded, cancelled, notUploaded, unknown };

template<>
struct RawValues<ShareState> {
    static constexpr std::array<std::pair<ShareState, std::string_view>, 7> table{{
        {ShareState::preparingForUploading, "preparingForUploading"},
        {ShareState::uploading, "uploading"},
        {ShareState::error, "error"},
        {ShareState::uploaded, "uploaded"},
        {ShareState::cancelled, "cancelled"},
        {ShareState::notUploaded, "notUploaded"},
        {ShareState::unknown, "unknown"},
    }};
};

// Whether a capture's link leads to its file: it is on the service, or on its
// way there. Any other capture's link answers nothing until it is uploaded,
// also one never recorded (taken while signed out, say).
inline bool linkLeadsToTheFile(ShareState state)
{
    return state == ShareState::uploaded || state == ShareState::uploading || state == ShareState::preparingForUploading;
}

// How far the upload of a capture has got: its size in bytes and the fraction
// sent, normally from 0 to 1.
struct ProgressModel {
    qint64 fileSize = 0;
    double progress = 0;

    bool operator==(const ProgressModel&) const = default;
};

// The stored state of one capture, keyed by its file path: two records of
// one path are equal whatever their states, so a set keeps one per path.
struct ShareStateModel {
    QString id;
    ShareState state = ShareState::unknown;

    // {"id": <path>, "state": <raw value>}
    QJsonObject toJson() const;
    // Needs both keys and a known state; other keys are ignored.
    static Result<ShareStateModel, QString> fromJson(const QJsonValue& value);

    bool operator==(const ShareStateModel& other) const { return id == other.id; }
};

// The in-memory upload progress of one capture, keyed by its file path.
struct ShareStateProgressModel {
    QString id;
    ProgressModel progress;

    static ShareStateProgressModel emptyShareState(QString id) { return {std::move(id), {}}; }

    bool operator==(const ShareStateProgressModel& other) const { return id == other.id; }
};

inline size_t qHash(const ShareStateModel& model, size_t seed = 0) { return qHash(model.id, seed); }
inline size_t qHash(const ShareStateProgressModel& model, size_t seed = 0) { return qHash(model.id, seed); }

} // namespace orvel
