#pragma once

#include "app/capture/ContentFade.h"
#include "app/core/utilities/WeakDelegate.h"
#include "app/core/settings/SettingsService.h"

#include "Platform/container/ServiceContainer.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QPushButton;

namespace orvel {

class SelectionHeaderViewControllerDelegate {
public:
    virtual ~SelectionHeaderViewControllerDelegate() = default;

    virtual void pinButtonPressed() = 0;
};

// The strip above the selection. Its right end holds the pin button, which
// asks the scene to pin the selection as a floating picture; the button is
// there only when a finished selection is shown ("afterSelectionAction" 0
// when the header is made, or cleared for a capture).
class SelectionHeaderViewController final : public QWidget {
    Q_OBJECT

public:
    static constexpr int height = 28;
    static constexpr QSize pinButtonSize{27, 27};

    explicit SelectionHeaderViewController(QWidget* parent = nullptr);

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }

    // None when the header has no pin button.
    QPushButton* pinButton() const { return m_pinButton; }
    // At the right end, in the middle of the height.
    static QRect pinButtonFrame(const QSize& headerSize);

    // Fades the content out (true) or in (false); the window stays.
    ContentFade& fade() { return m_fade; }

    // As made: shown.
    void clearForNextCapture();
    // The pin button there as the settings say now; read as a capture shows
    // the header, which keeps it for that capture.
    void updatePinButton();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The pin button's plate in the colour of the palette's look.
    void updatePinPlate();
    void pinButtonPressed();

    LazyInjected<SettingsService> m_settings{QStringLiteral("settingsService")};
    WeakDelegate<SelectionHeaderViewControllerDelegate> m_delegate;
    QPushButton* m_pinButton = nullptr;
    ContentFade m_fade;
};

// The header's window, made by make() and not shown yet.
class SelectionHeaderWindowController final : public QObject {
    Q_OBJECT

public:
    static std::unique_ptr<SelectionHeaderWindowController> make();
    ~SelectionHeaderWindowController() override;

    QWidget* window() const { return m_window; }
    SelectionHeaderViewController* contentViewController() const { return m_content; }
    void clearForNextCapture();
    // Reads the settings a capture shows the header with.
    void prepareForCapture();

private:
    SelectionHeaderWindowController();

    SelectionHeaderViewController* m_content;
    QPointer<QWidget> m_window;
};

} // namespace orvel
