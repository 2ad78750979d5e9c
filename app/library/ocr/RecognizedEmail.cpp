/*
 * Finds the e-mail addresses in a picture and where each one stands. The calling thread's engine
 * reads the picture into lines with a box for each character; matches() searches each line, and
 * the boxes under a match are united and scaled to the picture. An address broken over two lines
 * is not joined, as each line is searched alone.
 */
#include "app/library/ocr/RecognizedEmail.h"

#include "app/library/ocr/TesseractEngine.h"
#include "app/library/ocr/TextRecognizer.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"

#include <QRegularExpression>

namespace orvel {

namespace {

// The last part of the domain is two or more letters and ends the match:
// top-level domains run longer than six letters, and a part cut short would
// leave the rest of the address readable.
const QRegularExpression& emailExpression()
{
    static const QRegularExpression expression(QStringLiteral(R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}\b)"),
                                               QRegularExpression::CaseInsensitiveOption);
    return expression;
}

QRectF normalized(const QRect& box, const QSize& imageSize)
{
    // Fractions of the picture's size: x 50 and width 100 in a picture 200 wide give 0.25 and 0.5.
    // Without the casts, integer division would make both 0.
    return QRectF(double(box.x()) / imageSize.width(), double(box.y()) / imageSize.height(),
                  double(box.width()) / imageSize.width(), double(box.height()) / imageSize.height());
}

} // namespace

QList<RecognizedEmail::Match> RecognizedEmail::matches(const QString& line)
{
    QList<Match> found;
    QRegularExpressionMatchIterator iterator = emailExpression().globalMatch(line);
    while (iterator.hasNext()) {
        const QRegularExpressionMatch match = iterator.next();
        // Both count QString's UTF-16 units, which recognize() uses as indexes into the character
        // boxes.
        found.append(Match{match.capturedStart(), match.capturedLength()});
    }
    return found;
}

RecognizedEmail::ListResult RecognizedEmail::recognize(const QImage& image)
{
    const TextRecognizer recognizer;
    TextRecognitionRequest request;
    recognizer.configureRequest(request, {recognizer.defaultRecognitionLanguage()});
    const TesseractEngine::LinesResult lines =
        TesseractEngine::ofCurrentThread().recognizeLines(image, request, /*withCharacterBoxes=*/true);
    if (lines.isFailure()) {
        if (lines.error().kind() == TextRecognizerError::Kind::engineUnavailable)
            printLine(lines.error().localizedDescription());
        return ListResult::failure(lines.error());
    }

    QList<RecognizedEmail> emails;
    for (const TesseractEngine::Line& line : lines.value()) {
        for (const Match& match : matches(line.text)) {
            QRect box;
            // A unit without an entry yields a null box, which leaves the union as it was.
            for (qsizetype unit = match.start; unit < match.start + match.length; ++unit)
                box = box.united(line.characterBoxes.value(unit));
            // A match with no box at all has no place to report and is left out.
            if (!box.isEmpty())
                emails.append(RecognizedEmail{line.text.mid(match.start, match.length), normalized(box, image.size())});
        }
    }
    return ListResult::success(emails);
}

} // namespace orvel
