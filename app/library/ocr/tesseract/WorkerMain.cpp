// The text engine's worker process: reads the pictures the program sends over
// its socket, one after another, with one warm engine (and its helpers for
// large pictures), and answers with the lines it read. It has no application
// object; it ends when the program closes the socket or sends nonsense, and
// when the program's thread that started it ends.
#include "app/library/ocr/TextEngineFrames.h"
#include "app/library/ocr/tesseract/TesseractReader.h"

#include <csignal>

#include <sys/prctl.h>

using namespace orvel;

int main()
{
    // Killed, not left reading, when the thread that started it ends: with
    // the program's quit, or its crash.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int socket = TextEngineFrames::workerSocket;
    // Blocking: a wait never comes.
    const TextEngineFrames::Wait noWait = [](short) { return false; };
    TesseractReader reader;
    for (;;) {
        std::optional<QByteArray> payload = TextEngineFrames::receive(socket, TextEngineFrames::largestRequest, noWait);
        if (!payload)
            return 0;
        const std::optional<TextEngineFrames::Request> request = TextEngineFrames::readRequest(*payload);
        payload.reset();
        if (!request)
            return 1;
        TextRecognitionRequest settings;
        settings.setRecognitionLevel(request->level);
        settings.setRecognitionLanguages(request->languages);
        TextEngineFrames::Reply reply;
        reply.reading = reader.read(request->image, settings, request->dataDirectory, request->withCharacterBoxes);
        reply.startedEngines = TesseractReader::startedCount();
        if (!TextEngineFrames::send(socket, TextEngineFrames::replyFrame(reply), {}, noWait))
            return 0;
    }
}
