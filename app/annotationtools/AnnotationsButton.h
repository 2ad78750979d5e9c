#pragma once

#include "app/core/settings/SettingsTypes.h"

#include <QAbstractButton>
#include <QColor>
#include <QImage>

namespace orvel {

// A tool button of the floating tool palette: the tool's picture, white,
// in the highlight colour while selected, and pale yellow under the mouse
// unless selected.
class AnnotationsButton final : public QAbstractButton {
    Q_OBJECT

public:
    static QColor selectedTint() { return QColor(249, 213, 73); }
    static QColor hoverTint() { return QColor::fromRgbF(1, 1, 0, 0.3f); }
    static QColor normalTint() { return Qt::white; }

    AnnotationsButton(AnnotationMode mode, QSize size, QWidget* parent = nullptr);

    AnnotationMode mode() const { return m_mode; }

    // Setting it tints the picture: the highlight colour or white.
    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);

    // The colour the picture is painted in now.
    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor& tint);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const AnnotationMode m_mode;
    QColor m_tint = normalTint();
    bool m_isSelected = false;
    QImage m_tinted;
};

} // namespace orvel
