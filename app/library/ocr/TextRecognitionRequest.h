#pragma once

#include <QStringList>

#include <atomic>

namespace orvel {

// How thoroughly the engine reads: accurate runs the neural line recogniser
// over a full page-layout analysis, fast the classic recogniser over sparse
// text.
enum class TextRecognitionLevel { accurate = 0, fast = 1 };

// One recognition: the settings it runs with and the switch that stops it
// early. The engine looks at the switch while it works, so cancel() may be
// called from any thread.
class TextRecognitionRequest {
public:
    TextRecognitionLevel recognitionLevel() const { return m_recognitionLevel; }
    void setRecognitionLevel(TextRecognitionLevel level) { m_recognitionLevel = level; }

    // Engine language codes ("eng", "deu", "chi_sim"), read together.
    const QStringList& recognitionLanguages() const { return m_recognitionLanguages; }
    void setRecognitionLanguages(QStringList languages) { m_recognitionLanguages = std::move(languages); }

    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }

private:
    TextRecognitionLevel m_recognitionLevel = TextRecognitionLevel::accurate;
    QStringList m_recognitionLanguages;
    std::atomic<bool> m_cancelled = false;
};

} // namespace orvel
