#pragma once

#include "app/core/settings/CaptureInputTypes.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace orvel {

// A camera or microphone attached to the computer.
struct CaptureDevice {
    QString uniqueID;
    QString name;

    // Qt Multimedia is asked on one worker thread of its own, never on the
    // main thread: its first listing loads the listing module and starts its
    // backend, which takes about a third of a second. The latest listing is
    // kept for the main thread.

    // The attached device with the identifier in the latest listing, or none
    // (also before the first listing has ended, which this starts). The
    // sound server's default microphone is attached unless the latest
    // listing found no microphone.
    static std::optional<CaptureDevice> attached(CaptureDeviceType type, const QString& uniqueID);
    // The devices of the kind in the latest listing, without waiting; none
    // before the first listing has ended.
    static std::vector<CaptureDevice> lastListed(CaptureDeviceType type);
    // Lists the devices anew on the listing thread.
    static void startListing();
    // Runs the work on the listing thread, the only one that may call the two
    // operations below.
    static void onListingThread(std::function<void()> work);
    // The attached devices of the kind, in the order the system lists them
    // (an identifier is the one Qt Multimedia gives the device); kept as the
    // latest listing.
    static std::vector<CaptureDevice> attachedDevices(CaptureDeviceType type);
    // The system's default device of the kind (for microphones the sound
    // server's default source), else the first attached one; the devices of
    // the kind are listed anew on the way.
    static std::optional<CaptureDevice> systemDefault(CaptureDeviceType type);
    // The sound server's default source by the name the server resolves
    // itself as a stream opens it: the microphone is there at once, before a
    // sound server that is slow to answer has listed its sources or named
    // its default. A recording records the source it resolved to as the
    // recording opened it.
    static CaptureDevice soundServerDefaultMicrophone();

    bool operator==(const CaptureDevice&) const = default;
};

} // namespace orvel
