/*
 * Paints a rounded panel with an icon, a title, a percentage and, when there are files to count, a
 * line for their number. The text lines form a centred column in a layout, while the icon is
 * placed by hand in the top left corner. One outline serves both the painting and the region
 * offered for cutting a window to the same shape, so the two follow the same corner radius.
 */
#include "app/gif/GIFConversionStatusView.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include "Platform/display/Compositing.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

constexpr int iconSide = 20;
constexpr int iconMargin = 3;
constexpr qreal cornerRadius = 7;

QPainterPath outline(const QSize& size)
{
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(QPointF(), size), cornerRadius, cornerRadius);
    return rounded;
}

QFont weightedFont(QFont font, QFont::Weight weight, int pointSize)
{
    font.setWeight(weight);
    font.setPointSize(pointSize);
    return font;
}

} // namespace

GIFConversionStatusView::GIFConversionStatusView(QWidget* parent)
    : QWidget(parent),
      m_iconImageView(new QLabel(this)),
      m_titleLabel(new QLabel(Strings::text(QStringLiteral("gif_conversion_status_title")), this)),
      m_percentageLabel(new QLabel(QStringLiteral("0%"), this)),
      m_numberOfFilesLabel(new QLabel(this))
{
    m_iconImageView->setObjectName(QStringLiteral("iconImageView"));
    // Asked for at the screen's pixel ratio: at a ratio of 2 the 20 point icon may have 40 pixels
    // a side and stays sharp.
    m_iconImageView->setPixmap(QApplication::windowIcon().pixmap(QSize(iconSide, iconSide), devicePixelRatioF()));
    m_iconImageView->setGeometry(iconMargin, iconMargin, iconSide, iconSide);

    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    // The desktop's own text size: a larger one would not fit the panel's width.
    m_titleLabel->setFont(weightedFont(font(), QFont::DemiBold, font().pointSize()));
    m_percentageLabel->setObjectName(QStringLiteral("percentageLabel"));
    m_percentageLabel->setFont(weightedFont(font(), QFont::Bold, 20));
    m_numberOfFilesLabel->setObjectName(QStringLiteral("numberOfFilesLabel"));
    // Hidden explicitly, so that showing the panel does not show an empty line with it.
    m_numberOfFilesLabel->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 5, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_titleLabel, 0, Qt::AlignHCenter);
    layout->addSpacing(3);
    layout->addWidget(m_percentageLabel, 0, Qt::AlignHCenter);
    layout->addWidget(m_numberOfFilesLabel, 0, Qt::AlignHCenter);
    // Takes up the spare height, so the lines stay at the top whether or not the count shows.
    layout->addStretch();
    // Siblings made later stack higher, so without this a wide title could cover the icon.
    m_iconImageView->raise();
}

void GIFConversionStatusView::updateProgress(double progress)
{
    // NaN is caught first: the comparisons in clamp are all false for it, so it would pass through
    // and have no valid conversion to int. Otherwise 1.7 becomes 1 and -0.2 becomes 0.
    const double shown = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
    // Cut off, not rounded: 0.999 shows 99%, not a premature 100%.
    m_percentageLabel->setText(QStringLiteral("%1%").arg(int(shown * 100)));
}

void GIFConversionStatusView::updateNumberOfFiles(int count)
{
    if (count < 1) {
        m_numberOfFilesLabel->hide();
        m_numberOfFilesLabel->clear();
        return;
    }
    const QString key = count == 1 ? QStringLiteral("gif_conversion_one_file") : QStringLiteral("gif_conversion_files");
    m_numberOfFilesLabel->setText(Strings::text(key).arg(count));
    m_numberOfFilesLabel->show();
}

QRegion GIFConversionStatusView::paintedRegion(const QSize& size)
{
    // The curves are flattened into line segments and their points rounded to whole pixels, as a
    // region knows nothing finer. The corners are therefore stepped, not smooth.
    return QRegion(outline(size).toFillPolygon().toPolygon());
}

void GIFConversionStatusView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Edges blended with the transparent corners would darken where no
    // compositing manager blends them with the screen.
    painter.setRenderHint(QPainter::Antialiasing, Compositing::isActive());
    painter.fillPath(outline(size()), palette().color(QPalette::Window));
}

} // namespace orvel
