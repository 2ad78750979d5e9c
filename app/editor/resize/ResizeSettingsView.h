#pragma once

#include "app/core/utilities/WeakDelegate.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;

namespace orvel {

class CustomNoImageButton;

// The side of the picture whose field the user edited.
enum class ResizeProportion { width, height };

// Judges every text a size field would take, keystroke by keystroke.
class OnlyIntegerValueFormatterDelegate {
public:
    virtual ~OnlyIntegerValueFormatterDelegate() = default;
    virtual bool isValid(const QString& partialString) = 0;
};

class ResizeSettingsViewDelegate : public OnlyIntegerValueFormatterDelegate {
public:
    virtual void resizeSettingsViewDidPressResize() = 0;
    virtual void resizeSettingsViewDidPressCancel() = 0;
    virtual void resizeSettingsViewDidChange(ResizeProportion proportion, int value) = 0;
    virtual void resizeSettingsViewDidChangeKeepProportions(bool keep) = 0;
};

// The resize panel: width and height fields in pixels, Resize and Cancel, and
// the keep-proportions checkbox. Each field refuses a keystroke its delegate
// finds invalid; without a delegate it takes anything. Return on a button
// presses it and elsewhere in the panel presses Resize; Escape leaves the
// control that has the keyboard; neither goes on to the window.
class ResizeSettingsView final : public QWidget {
    Q_OBJECT

public:
    // Of the panel's rounded grey.
    static constexpr qreal cornerRadius = 10;

    explicit ResizeSettingsView(QWidget* parent = nullptr);

    // The delegate also judges the fields' keystrokes.
    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }

    QLineEdit* widthTextField() const { return m_widthTextField; }
    QLineEdit* heightTextField() const { return m_heightTextField; }
    CustomNoImageButton* resizeButton() const { return m_resizeButton; }
    CustomNoImageButton* cancelButton() const { return m_cancelButton; }
    QCheckBox* saveProportionsCheckbox() const { return m_saveProportionsCheckbox; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fieldEdited(ResizeProportion proportion, const QString& text);
    void pressResize();

    WeakDelegate<ResizeSettingsViewDelegate> m_delegate;
    QLineEdit* m_widthTextField;
    QLineEdit* m_heightTextField;
    CustomNoImageButton* m_resizeButton;
    CustomNoImageButton* m_cancelButton;
    QCheckBox* m_saveProportionsCheckbox;
};

} // namespace orvel
