#pragma once

#include "app/core/utilities/WeakDelegate.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace orvel {

// What people choose in a font selection view.
class FontSelectionViewDelegate {
public:
    virtual ~FontSelectionViewDelegate() = default;
    virtual void fontFamilyDidChange(const QString& family) = 0;
    // The type as the type pop-up shows it.
    virtual void fontTypeDidChange(const QString& type) = 0;
    virtual void resetFontDefaults() = 0;
};

// A font family pop-up and a pop-up of the family's types, an example text in
// the chosen font and a button that brings back the default font. The view
// only reports choices; its owner fills the pop-ups and sets the example.
class FontSelectionView final : public QWidget {
    Q_OBJECT

public:
    explicit FontSelectionView(QWidget* parent = nullptr);

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }

    QLabel* fontFamilyTextField() const { return m_fontFamilyTextField; }
    QLabel* fontTypeTextField() const { return m_fontTypeTextField; }
    QComboBox* fontFamilyPopup() const { return m_fontFamilyPopup; }
    QComboBox* fontTypePopup() const { return m_fontTypePopup; }
    QWidget* textExampleView() const { return m_textExampleView; }
    QLabel* textExampleField() const { return m_textExampleField; }
    QPushButton* resetDefaultsButton() const { return m_resetDefaultsButton; }

private:
    void setupViews();
    void popupButtonValueChanged(QComboBox* sender);
    void resetFontDefaultsPressed();

    QLabel* m_fontFamilyTextField;
    QLabel* m_fontTypeTextField;
    QComboBox* m_fontFamilyPopup;
    QComboBox* m_fontTypePopup;
    QWidget* m_textExampleView;
    QLabel* m_textExampleField;
    QPushButton* m_resetDefaultsButton;
    WeakDelegate<FontSelectionViewDelegate> m_delegate;
};

} // namespace orvel
