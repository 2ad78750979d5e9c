#pragma once

#include <QImage>
#include <QUrl>

#include <variant>

namespace orvel {

// A shared file, by the location of its staged copy.
struct ShareItemURL {
    QUrl url;

    bool operator==(const ShareItemURL&) const = default;
};

// A shared image held in memory; the intake itself never makes one and
// confirming skips it.
struct ShareItemImage {
    QImage nsImage;
};

using ShareItem = std::variant<ShareItemURL, ShareItemImage>;

} // namespace orvel
