#pragma once

#include "app/core/utilities/WeakDelegate.h"

#include <QWidget>

class QLabel;

namespace orvel {

class CustomNoImageButton;

class CropSettingsViewDelegate {
public:
    virtual ~CropSettingsViewDelegate() = default;
    virtual void cropSettingsViewDidPressCrop() = 0;
    virtual void cropSettingsViewDidPressCancel() = 0;
};

// The crop bar that takes the editor bar's place while a crop runs: Crop and
// Cancel. Its size label follows the selection but stays hidden.
class CropSettingsView final : public QWidget {
    Q_OBJECT

public:
    explicit CropSettingsView(QWidget* parent = nullptr);

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }

    QLabel* sizeLabel() const { return m_sizeLabel; }
    CustomNoImageButton* cropButton() const { return m_cropButton; }
    CustomNoImageButton* cancelButton() const { return m_cancelButton; }

    QSize sizeHint() const override;

private:
    WeakDelegate<CropSettingsViewDelegate> m_delegate;
    QLabel* m_sizeLabel;
    CustomNoImageButton* m_cropButton;
    CustomNoImageButton* m_cancelButton;
};

} // namespace orvel
