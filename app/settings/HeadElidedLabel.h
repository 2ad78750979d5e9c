#pragma once

#include <QLabel>

namespace orvel {

// A one-line label that, when its text does not fit, drops the start of the
// text rather than the end: for paths, whose end is what tells them apart.
// The text is secondary: grey, readable on light and dark windows alike.
class HeadElidedLabel final : public QLabel {
    Q_OBJECT

public:
    explicit HeadElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return m_fullText; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();
    void tint();

    QString m_fullText;
};

} // namespace orvel
