#pragma once

#include "app/capture/ContentFade.h"
#include "app/capture/PresetsMenuManager.h"
#include "app/capture/SelectionPresetService.h"
#include "app/core/utilities/WeakDelegate.h"

#include "Platform/container/ServiceContainer.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <memory>

class QPushButton;

namespace orvel {

class SizeControlDelegate {
public:
    virtual ~SizeControlDelegate() = default;

    virtual void sizeControlDidSelectPreset(SelectionPresetType preset) = 0;
};

// The small button beside the selection's top right corner: it opens the
// menu of selection presets, with the current one checked, and reports the
// chosen one.
class SizeControlViewController final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize controlSize{28, 28};
    static constexpr QSize backgroundSize{28, 24};
    static constexpr QSize buttonSize{24, 24};

    explicit SizeControlViewController(QWidget* parent = nullptr);

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }

    QPushButton* sizeControlButton() const { return m_sizeControlButton; }
    PresetsMenuManager& presetsMenuManager() { return m_presetsMenuManager; }
    // The menu the button opened last, while it is open.
    QMenu* openMenu() const { return m_openMenu; }
    // The plate behind the button, centred in the control.
    static QRect backgroundFrame(const QSize& viewSize);

    ContentFade& fade() { return m_fade; }
    // Off while the scene moves the selection: the button takes no clicks.
    bool isSizeControlEnabled() const;
    void setSizeControlEnabled(bool enabled);

    // As made: shown, the button enabled, no menu open.
    void clearForNextCapture();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The button's symbol in the colour of the palette's look.
    void updateSymbol();
    void handleSizeButton();
    void presetSelected(SelectionPresetType preset);

    WeakDelegate<SizeControlDelegate> m_delegate;
    LazyInjected<SelectionPresetService> m_selectionPresetService{QStringLiteral("selectionPresetsService")};
    PresetsMenuManager m_presetsMenuManager;
    QPushButton* m_sizeControlButton;
    QPointer<QMenu> m_openMenu;
    ContentFade m_fade;
};

// The size control's window, made by make() and not shown yet.
class SizeControlWindowController final : public QObject {
    Q_OBJECT

public:
    static std::unique_ptr<SizeControlWindowController> make();
    ~SizeControlWindowController() override;

    QWidget* window() const { return m_window; }
    SizeControlViewController* contentViewController() const { return m_content; }
    void clearForNextCapture() { m_content->clearForNextCapture(); }

private:
    SizeControlWindowController();

    SizeControlViewController* m_content;
    QPointer<QWidget> m_window;
};

} // namespace orvel
