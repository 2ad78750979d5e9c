#pragma once

namespace orvel {

// The recognised texts of the library's items. Its operations come with the
// capture library.
class OCRItemsService {
public:
    virtual ~OCRItemsService() = default;
};

class OCRItemsManager final : public OCRItemsService {};

} // namespace orvel
