#pragma once

#include "app/core/system/SceneErrorHandlers.h"
#include "app/core/utilities/WeakDelegate.h"
#include "app/editor/crop/CropSceneDelegate.h"
#include "app/editor/crop/CropSceneImageDataSource.h"
#include "app/editor/crop/CropSceneKeyboardHandler.h"
#include "app/editor/crop/CropSceneProcessor.h"
#include "app/editor/crop/CropSceneSettingsView.h"
#include "app/editor/crop/CropSelectedAreaView.h"
#include "app/editor/crop/CropSettingsView.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QKeyEvent;

namespace orvel {

// The crop mode of an editor window. start() lays the crop area over the
// displayed image and puts the crop bar into the editor bar; Crop, Return or
// keypad Enter cut the selected pixels out of the rendered image and hand them
// to the delegate; Cancel or Escape end the mode. The mode is on exactly while
// the crop area exists. The scene holds its views, delegate, data source,
// error handler and bar view weakly. Main thread only.
class CropScene final : public QObject,
                        public CropSettingsViewDelegate,
                        public CropSceneKeyboardHandlerDelegate,
                        public CropSelectedAreaViewDelegate {
    Q_OBJECT

public:
    explicit CropScene(QObject* parent = nullptr);

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }
    template<class DataSource>
    void setDataSource(DataSource* dataSource) { m_dataSource.set(dataSource); }
    void setErrorHandler(std::weak_ptr<CropSceneErrorHandler> errorHandler)
    {
        m_errorHandler = std::move(errorHandler);
    }
    // The editor bar now on screen; the editor sets it again whenever it
    // rebuilds the bar, then calls installSettings().
    template<class SettingsView>
    void setSettingsView(SettingsView* settingsView) { m_settingsView.set(settingsView); }

    bool isActive() const { return !m_cropView.isNull(); }
    CropSceneKeyboardHandler& keyboardHandler() { return m_keyboardHandler; }
    // The editor calls this first for every key press: while the mode is on,
    // the key belongs to it (true), whether it acts on it or not.
    bool handleKeyPress(const QKeyEvent& event);

    // Lays the crop area over frame, the displayed image in the editor's view.
    // Only while the mode is off.
    void start(QWidget* view, const QRect& frame);
    // Puts a fresh crop bar into the current bar view. Only while the mode is on.
    void installSettings();
    // Ends the mode. Only while it is on.
    void finish();

    CropSelectedAreaView* cropView() const { return m_cropView; }
    CropSettingsView* cropSettingsControl() const { return m_cropSettingsControl; }

    // CropSettingsViewDelegate
    void cropSettingsViewDidPressCrop() override;
    void cropSettingsViewDidPressCancel() override;
    // CropSceneKeyboardHandlerDelegate
    void keyboardHandlerDidPressCrop() override;
    void keyboardHandlerDidPressCancel() override;
    // CropSelectedAreaViewDelegate
    void cropAreaDidChange(const QRectF& frame) override;

private:
    void crop();
    void report(const ErrorValue& error) const;

    QPointer<CropSelectedAreaView> m_cropView;
    CropSceneKeyboardHandler m_keyboardHandler;
    CropSceneProcessor m_processor;
    WeakDelegate<CropSceneImageDataSource> m_dataSource;
    WeakDelegate<CropSceneDelegate> m_delegate;
    std::weak_ptr<CropSceneErrorHandler> m_errorHandler;
    WeakDelegate<CropSceneSettingsView> m_settingsView;
    QPointer<CropSettingsView> m_cropSettingsControl;
};

} // namespace orvel
