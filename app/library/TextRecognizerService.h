#pragma once

namespace orvel {

// Recognises the text in captures. Its operations come with the capture library.
class TextRecognizerService {
public:
    virtual ~TextRecognizerService() = default;
};

class TextRecognizer final : public TextRecognizerService {};

} // namespace orvel
