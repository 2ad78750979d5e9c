#pragma once

namespace orvel {

// The selection presets (free form, full screen and fixed aspect ratios) of
// the capture scene. Its operations come with the capture scene.
class SelectionPresetService {
public:
    virtual ~SelectionPresetService() = default;
};

class SelectionPresetsManager final : public SelectionPresetService {};

} // namespace orvel
