/*
 * Gives each badge one text layer when it is built: the layer is set up with font, size, alignment
 * and colour, then handed to the sublayers, which own it.
 */
#include "Annotations/render/layers/NumberLayer.h"

#include "Annotations/model/FontNameResolver.h"

#include <QFontDatabase>

namespace orvel {

namespace {

constexpr qreal defaultNumberFontSize = 20;

QFont numberFont()
{
    const std::optional<QFont> font = FontNameResolver::font(QStringLiteral("Helvetica-Bold"), defaultNumberFontSize);
    // The resolver may find no such font; the bold system font then takes its place.
    if (font)
        return *font;
    QFont fallback = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    fallback.setBold(true);
    return fallback;
}

} // namespace

NumberLayer::NumberLayer()
{
    auto textLayer = std::make_unique<NumberTextLayer>();
    textLayer->setFont(numberFont());
    textLayer->setFontSize(defaultNumberFontSize);
    textLayer->setAlignment(Qt::AlignHCenter);
    textLayer->setForegroundColor(Qt::white);
    m_textLayer = textLayer.get();
    addSublayer(std::move(textLayer));
}

} // namespace orvel
