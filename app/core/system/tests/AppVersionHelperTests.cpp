/*
 * Checks that the reported version is the one set on QCoreApplication, passed through unchanged,
 * and that an empty one is shown as "Unknown".
 */
#include "app/core/system/AppVersionHelper.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace orvel {
namespace {

class AppVersionHelperTest : public ::testing::Test {
protected:
    void TearDown() override { QCoreApplication::setApplicationVersion(m_versionBefore); }

private:
    // Read while the fixture is constructed, before the test body overwrites the process-wide
    // version, so TearDown can put it back.
    const QString m_versionBefore = QCoreApplication::applicationVersion();
};

TEST_F(AppVersionHelperTest, TheVersionIsTheOneGivenToTheProgramOrUnknown)
{
    struct Case {
        const char* given;
        const char* shown;
    };
    const Case cases[] = {
        {"2.4.1", "2.4.1"},
        {"3.0.0-beta", "3.0.0-beta"},
        {"", "Unknown"},
    };
    const AppVersionHelper helper;
    for (const Case& each : cases) {
        QCoreApplication::setApplicationVersion(QString::fromLatin1(each.given));
        EXPECT_EQ(helper.version(), QString::fromLatin1(each.shown)) << each.given;
    }
}

} // namespace
} // namespace orvel
