#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace orvel::testing {

// A source of the test's sound server (PULSE_SERVER) fed from a pipe, as a
// program that makes sound hands it over: 44.1 kHz mono 16-bit samples,
// whatever is written, when it is written. The writer holds the pipe open
// from the start, and says nothing until told.
class PipeSource {
public:
    static QString name() { return QStringLiteral("test-pipe"); }

    PipeSource()
    {
        const QString fifo = m_folder.filePath(QStringLiteral("sound"));
        m_loaded = QProcess::execute(QStringLiteral("pactl"),
                       {QStringLiteral("load-module"), QStringLiteral("module-pipe-source"),
                        QStringLiteral("source_name=") + name(), QStringLiteral("file=") + fifo,
                        QStringLiteral("format=s16le"), QStringLiteral("rate=44100"), QStringLiteral("channels=1")})
            == 0;
        if (m_loaded)
            m_writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_CLOEXEC);
    }
    ~PipeSource()
    {
        if (m_writer >= 0)
            ::close(m_writer);
    }
    PipeSource(const PipeSource&) = delete;
    PipeSource& operator=(const PipeSource&) = delete;

    bool isReady() const { return m_loaded && m_writer >= 0; }

    // A tone of that length, written at once, as a block of sound that was
    // heard up to now.
    void writeTone(std::chrono::milliseconds length)
    {
        constexpr int kRate = 44100;
        std::vector<std::int16_t> samples(std::size_t(length.count() * kRate / 1000));
        for (std::size_t index = 0; index < samples.size(); ++index)
            samples[index] = std::int16_t(8000 * std::sin(2 * M_PI * 440 * double(m_written + index) / kRate));
        m_written += samples.size();
        const auto* bytes = reinterpret_cast<const char*>(samples.data());
        for (std::size_t left = samples.size() * sizeof(std::int16_t); left > 0;) {
            const ssize_t done = ::write(m_writer, bytes, left);
            if (done <= 0)
                return;
            bytes += done;
            left -= std::size_t(done);
        }
    }

    // A tone at the pace it is heard, as a microphone gives it: 20 ms of it
    // every 20 ms, for that long.
    void speak(std::chrono::milliseconds length)
    {
        constexpr std::chrono::milliseconds kPiece{20};
        const auto end = std::chrono::steady_clock::now() + length;
        for (auto next = std::chrono::steady_clock::now() + kPiece; next <= end; next += kPiece) {
            std::this_thread::sleep_until(next);
            writeTone(kPiece);
        }
    }

private:
    QTemporaryDir m_folder;
    bool m_loaded = false;
    int m_writer = -1;
    std::size_t m_written = 0;
};

} // namespace orvel::testing
