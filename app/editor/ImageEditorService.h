#pragma once

namespace orvel {

// The image editor's windows, as the rest of the application sees them.
// Main thread only.
class ImageEditorService {
public:
    virtual ~ImageEditorService() = default;

    // Takes key focus and annotation mode away from every open editor window.
    virtual void resignEditorWindows() = 0;
    // While false, editor windows do not take key focus.
    virtual bool enableBecomeKeyEvents() const = 0;
    virtual void setEnableBecomeKeyEvents(bool enabled) = 0;
};

// Until the image editor lands there are no editor windows to resign.
class ImageEditorManager final : public ImageEditorService {
public:
    void resignEditorWindows() override {}
    bool enableBecomeKeyEvents() const override { return m_enableBecomeKeyEvents; }
    void setEnableBecomeKeyEvents(bool enabled) override { m_enableBecomeKeyEvents = enabled; }

private:
    bool m_enableBecomeKeyEvents = true;
};

} // namespace orvel
