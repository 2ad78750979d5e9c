#pragma once

namespace orvel {

// Converts recordings to GIF. Its operations come with the GIF conversion.
class GIFConverterFlowService {
public:
    virtual ~GIFConverterFlowService() = default;
};

class GIFConverterFlowManager final : public GIFConverterFlowService {};

} // namespace orvel
