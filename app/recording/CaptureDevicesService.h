#pragma once

namespace orvel {

// The cameras and microphones attached. Its operations come with screen
// recording.
class CaptureDevicesService {
public:
    virtual ~CaptureDevicesService() = default;
};

class CaptureDevicesManager final : public CaptureDevicesService {};

} // namespace orvel
