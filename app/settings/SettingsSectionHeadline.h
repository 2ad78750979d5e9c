#pragma once

#include <QWidget>

class QLabel;

namespace orvel {

// The heading of a section of a settings tab: its title centred in bold, with
// a line on either side 6 from the text.
class SettingsSectionHeadline final : public QWidget {
    Q_OBJECT

public:
    explicit SettingsSectionHeadline(const QString& title, QWidget* parent = nullptr);

    QString title() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateLabelColor();

    QLabel* m_label;
};

} // namespace orvel
