#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace orvel::testing {

// Sends everything written to standard error into a temporary file for as
// long as it lives; text() gives what arrived so far.
class StandardErrorCapture {
public:
    StandardErrorCapture()
    {
        m_file.open();
        std::fflush(stderr);
        m_savedDescriptor = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }

    ~StandardErrorCapture()
    {
        std::fflush(stderr);
        ::dup2(m_savedDescriptor, STDERR_FILENO);
        ::close(m_savedDescriptor);
    }

    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    QByteArray text() const
    {
        QFile reader(m_file.fileName());
        reader.open(QIODevice::ReadOnly);
        return reader.readAll();
    }

private:
    QTemporaryFile m_file;
    int m_savedDescriptor = -1;
};

} // namespace orvel::testing
