#pragma once

#include "app/core/system/SceneErrorHandlers.h"
#include "app/core/utilities/WeakDelegate.h"
#include "app/editor/resize/ResizeProcessor.h"
#include "app/editor/resize/ResizeSceneDelegate.h"
#include "app/editor/resize/ResizeSceneImageDataSource.h"
#include "app/editor/resize/ResizeSceneSettingsParentView.h"
#include "app/editor/resize/ResizeSettingsView.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace orvel {

enum class ResizeSceneError {
    dataSourceIsAbsent,
    // Resize was pressed while a size was missing.
    newDimensionsAreIncorrect,
    // A size, typed or computed from the other, is outside ResizeLimits.
    newDimensionsAreOutOfRange,
};

QString localizedDescription(ResizeSceneError error);

// The resize mode of an editor window: a panel with the pixel width and
// height, which start at the image's size and, while proportions are kept,
// follow each other in the proportions of the start. Resize renders the edited
// image at the new size and hands it to the delegate; the panel stays up until
// the editor calls finish(). Every failure goes to the error handler and
// leaves the panel up. Main thread only.
class ResizeScene final : public QObject, public ResizeSettingsViewDelegate {
    Q_OBJECT

public:
    explicit ResizeScene(QObject* parent = nullptr);

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }
    template<class DataSource>
    void setDataSource(DataSource* dataSource) { m_dataSource.set(dataSource); }
    template<class ParentView>
    void setSettingsParentView(ParentView* parentView) { m_settingsParentView.set(parentView); }
    void setErrorHandler(std::weak_ptr<ResizeSceneErrorHandler> errorHandler)
    {
        m_errorHandler = std::move(errorHandler);
    }

    // The panel while the mode is on.
    ResizeSettingsView* resizeSettingsView() const { return m_resizeSettingsView; }
    bool isActive() const { return !m_resizeSettingsView.isNull(); }

    // Shows the panel. Only while the mode is off.
    void start();
    // Called back by the data source with the rendered image.
    void resize(const QImage& image, double width, double height);
    // Takes the panel away; the editor calls it once it has the resized image.
    void finish();

    std::optional<int> resizeWidth() const { return m_resizeWidth; }
    std::optional<int> resizeHeight() const { return m_resizeHeight; }
    bool scaleProportionally() const { return m_scaleProportionally; }

    // ResizeSettingsViewDelegate
    bool isValid(const QString& partialString) override;
    void resizeSettingsViewDidPressResize() override;
    void resizeSettingsViewDidPressCancel() override;
    void resizeSettingsViewDidChange(ResizeProportion proportion, int value) override;
    void resizeSettingsViewDidChangeKeepProportions(bool keep) override;

private:
    void fillFields();
    void report(const ErrorValue& error) const;

    WeakDelegate<ResizeSceneDelegate> m_delegate;
    WeakDelegate<ResizeSceneImageDataSource> m_dataSource;
    WeakDelegate<ResizeSceneSettingsParentView> m_settingsParentView;
    std::weak_ptr<ResizeSceneErrorHandler> m_errorHandler;
    QPointer<ResizeSettingsView> m_resizeSettingsView;
    ResizeProcessor m_processor;
    int m_initialWidth = 0;
    int m_initialHeight = 0;
    std::optional<int> m_resizeWidth;
    std::optional<int> m_resizeHeight;
    bool m_scaleProportionally = true;
};

} // namespace orvel
