#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

namespace orvel::testing {

// Keeps Qt's warnings while it lives, from every thread (the platform
// layer's stores and network report there), and restores the handler before.
class QtWarnings {
public:
    QtWarnings()
    {
        {
            std::lock_guard lock(mutex());
            kept().clear();
        }
        m_previous = qInstallMessageHandler(&QtWarnings::keep);
    }
    ~QtWarnings() { qInstallMessageHandler(m_previous); }
    QtWarnings(const QtWarnings&) = delete;
    QtWarnings& operator=(const QtWarnings&) = delete;

    static QStringList lines()
    {
        std::lock_guard lock(mutex());
        return kept();
    }

private:
    static void keep(QtMsgType type, const QMessageLogContext&, const QString& line)
    {
        if (type != QtWarningMsg)
            return;
        std::lock_guard lock(mutex());
        kept().append(line);
    }
    static std::mutex& mutex()
    {
        static std::mutex shared;
        return shared;
    }
    static QStringList& kept()
    {
        static QStringList lines;
        return lines;
    }

    QtMessageHandler m_previous = nullptr;
};

} // namespace orvel::testing
