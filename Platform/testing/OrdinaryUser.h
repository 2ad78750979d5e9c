#pragma once

#include <QDirIterator>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <sys/types.h>
#include <unistd.h>

namespace orvel::testing {

// While it lives, a test run by the superuser (as CI runs the tests) acts as
// an ordinary user, for whom a folder's permissions hold: the superuser
// writes in any folder whatever they say. The whole process, every thread of
// it, takes the identity of the user "nobody", and the folders given (the
// test's home, say), with all that is in them, become that user's, so the
// test goes on reaching them. The superuser's identity comes back with the
// end of it; what the folders hold stays nobody's, which the superuser still
// reaches. Run by an ordinary user, it changes nothing.
class OrdinaryUser {
public:
    static constexpr uid_t nobody = 65534;

    explicit OrdinaryUser(const QStringList& ownFolders)
    {
        if (::geteuid() != 0)
            return;
        for (const QString& folder : ownFolders) {
            giveToNobody(folder);
            QDirIterator inside(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                QDirIterator::Subdirectories);
            while (inside.hasNext())
                giveToNobody(inside.next());
        }
        // The real identity too, which access() asks about; the saved one
        // stays the superuser's, to come back to. The group first, while the
        // superuser may still change it. Both calls change every thread of
        // the process, as POSIX asks.
        m_dropped = ::setresgid(nobody, nobody, 0) == 0 && ::setresuid(nobody, nobody, 0) == 0;
        EXPECT_TRUE(m_dropped) << "the superuser could not act as an ordinary user";
    }
    ~OrdinaryUser()
    {
        if (!m_dropped)
            return;
        EXPECT_EQ(::setresuid(0, 0, 0), 0);
        EXPECT_EQ(::setresgid(0, 0, 0), 0);
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

private:
    static void giveToNobody(const QString& path)
    {
        EXPECT_EQ(::lchown(QFile::encodeName(path).constData(), nobody, nobody), 0) << path.toStdString();
    }

    bool m_dropped = false;
};

} // namespace orvel::testing
