#pragma once

#include <QImage>

namespace orvel {

// How obfuscation areas are filled: from an image (the captured screen), or
// solid black. Two values are equal when their kinds are, whatever their
// images, so a subscriber that drops repeats ignores a second image pattern.
class ObfuscateType {
public:
    static ObfuscateType solid() { return ObfuscateType(); }
    static ObfuscateType imagePattern(QImage image) { return ObfuscateType(std::move(image)); }

    bool isImagePattern() const { return m_isImagePattern; }
    // The image of an image pattern; a null image for solid.
    const QImage& image() const { return m_image; }

    bool operator==(const ObfuscateType& other) const { return m_isImagePattern == other.m_isImagePattern; }

private:
    ObfuscateType() = default;
    explicit ObfuscateType(QImage image) : m_isImagePattern(true), m_image(std::move(image)) {}

    bool m_isImagePattern = false;
    QImage m_image;
};

} // namespace orvel
