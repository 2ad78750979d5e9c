/*
 * Builds a time-stamped file name from a URL: the clock's time is turned into seconds since the
 * reference date, then into decimal text, and placed between base name and extension.
 */
#include "OrvelShared/foundation/captures/UniqueNamesGenerator.h"

#include "OrvelShared/foundation/extensions/UrlExtensions.h"

#include <array>
#include <charconv>
#include <string_view>

namespace orvel {

namespace {

// 2001-01-01T00:00:00Z, the reference date of the stamps.
constexpr std::chrono::seconds referenceDate{978307200};

double secondsSinceReferenceDate(std::chrono::system_clock::time_point time)
{
    // A clock at 978307212.5 seconds after the Unix epoch gives 12.5 here.
    const auto sinceReference = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch() - referenceDate);
    return std::chrono::duration<double>(sinceReference).count();
}

} // namespace

QString UniqueNamesGenerator::uniqueLastPathComponentName(const QUrl& url) const
{
    const QString stamp = QLatin1Char('_') + decimalText(secondsSinceReferenceDate(m_clock()));
    return QStringLiteral("%1.%2").arg(lastPathComponentDeletingExtension(url) + stamp, pathExtension(url));
}

QString UniqueNamesGenerator::decimalText(double seconds)
{
    std::array<char, 512> buffer{};
    // The fixed format without a precision gives the shortest exact digits and never an exponent,
    // which would put "e+" into the name.
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds, std::chars_format::fixed);
    std::string_view text(buffer.data(), error == std::errc() ? size_t(end - buffer.data()) : 0);
    QString result = QString::fromLatin1(text.data(), qsizetype(text.size()));
    // Whole seconds come out without a point, so 12 is completed to "12.0".
    if (!result.contains(QLatin1Char('.')))
        result += QStringLiteral(".0");
    return result;
}

} // namespace orvel
