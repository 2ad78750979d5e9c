#pragma once

#include <QRegion>
#include <QWidget>

class QLabel;

namespace orvel {

// The content of the GIF conversion panel: the application icon, its title,
// how far the conversions have got together and how many files are converted.
class GIFConversionStatusView final : public QWidget {
    Q_OBJECT

public:
    explicit GIFConversionStatusView(QWidget* parent = nullptr);

    // progress: a fraction; one outside 0…1, or not a number, shows its
    // nearest end so that the panel always shows a percentage.
    void updateProgress(double progress);
    // Fewer than one hides the count line.
    void updateNumberOfFiles(int count);

    // What a view of that size paints: a rectangle with rounded corners.
    static QRegion paintedRegion(const QSize& size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* const m_iconImageView;
    QLabel* const m_titleLabel;
    QLabel* const m_percentageLabel;
    QLabel* const m_numberOfFilesLabel;
};

} // namespace orvel
