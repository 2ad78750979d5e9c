/*
 * Hands out prepared texts in order and keeps the images, both under one mutex, so the nth image
 * belongs to the nth recognition.
 */
#include "app/testing/FixedTextRecognizer.h"

namespace orvel::testing {

FixedTextRecognizer::FixedTextRecognizer(QStringList texts) : m_texts(std::move(texts)) {}

TextRecognitionResult FixedTextRecognizer::recognizeText(const QImage& image, TextRecognitionRequest&)
{
    std::lock_guard lock(m_mutex);
    m_images.push_back(image);
    // Running out of texts is still a success, with an empty text.
    return TextRecognitionResult::success(m_texts.isEmpty() ? QString() : m_texts.takeFirst());
}

std::vector<QImage> FixedTextRecognizer::images() const
{
    std::lock_guard lock(m_mutex);
    return m_images;
}

} // namespace orvel::testing
