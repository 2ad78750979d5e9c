#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace orvel::testing {

// Sends everything written to standard output or standard error into a
// temporary file for as long as it lives; text() gives what arrived so far.
class OutputCapture {
public:
    explicit OutputCapture(int descriptor = STDERR_FILENO) : m_descriptor(descriptor)
    {
        m_file.open();
        flush();
        m_savedDescriptor = ::dup(m_descriptor);
        ::dup2(m_file.handle(), m_descriptor);
    }

    ~OutputCapture()
    {
        flush();
        ::dup2(m_savedDescriptor, m_descriptor);
        ::close(m_savedDescriptor);
    }

    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    QByteArray text() const
    {
        flush();
        QFile reader(m_file.fileName());
        reader.open(QIODevice::ReadOnly);
        return reader.readAll();
    }

private:
    static void flush()
    {
        std::fflush(stdout);
        std::fflush(stderr);
    }

    QTemporaryFile m_file;
    const int m_descriptor;
    int m_savedDescriptor = -1;
};

} // namespace orvel::testing
