/*
 * Checks how a set of capture files becomes an ordered list, and which captures of such a list a
 * search text keeps. The fixture writes real files and stamps their modification times, since
 * sortCaptureURLs is given nothing but URLs. The search cases build on the same fixture but hand
 * visibleItems a finished list, a search text and the recognised texts, and compare the result
 * with the names the case expects.
 */
#include "app/menubar/CaptureListOrder.h"

#include "Platform/testing/FileTestSupport.h"

#include <QDateTime>
#include <QDir>

#include <gtest/gtest.h>

namespace orvel {
namespace {

// Capture files in the test's home, each modified at a chosen time.
class CaptureListOrderTest : public ::testing::Test {
protected:
    // The file is stamped after it is written, because writing would set its time to the present
    // again.
    QUrl file(const QString& name, const QDateTime& modified) const
    {
        const QString path = QDir::home().filePath(name);
        testing::writeFile(path, QByteArrayLiteral("x"));
        testing::setModificationTime(path, modified);
        return QUrl::fromLocalFile(path);
    }

    // Read once for a test, so its offsets count from one instant and the gaps between files are
    // exact.
    const QDateTime m_now = QDateTime::currentDateTime();
};

TEST_F(CaptureListOrderTest, NewestFirstToTheMillisecondAndUnreadableDatesLast)
{
    const QUrl old = file(QStringLiteral("old.png"), m_now.addDays(-2));
    const QUrl newest = file(QStringLiteral("new.png"), m_now);
    // This file is 60.0 s old and the next 60.4 s, so only 400 ms decide which of them comes
    // first.
    const QUrl middle = file(QStringLiteral("middle.mp4"), m_now.addSecs(-60));
    // Within the same second as the middle one.
    const QUrl justBefore = file(QStringLiteral("just before.gif"), m_now.addMSecs(-60'400));
    // Never written, so it has no date to read; it must still appear in the result and not be
    // dropped.
    const QUrl missing = QUrl::fromLocalFile(QDir::home().filePath(QStringLiteral("gone.png")));

    EXPECT_EQ(CaptureListOrder::sortCaptureURLs(QSet<QUrl>{old, justBefore, missing, newest, middle}),
              (QList<QUrl>{newest, middle, justBefore, old, missing}));
    EXPECT_TRUE(CaptureListOrder::sortCaptureURLs(QSet<QUrl>{}).isEmpty());
    EXPECT_EQ(CaptureListOrder::sortCaptureURLs(QSet<QUrl>{old}), QList<QUrl>{old});
}

TEST_F(CaptureListOrderTest, FilesOfTheSameMomentStayNeighbours)
{
    const QUrl first = file(QStringLiteral("a.png"), m_now.addSecs(-10));
    const QUrl second = file(QStringLiteral("b.png"), m_now.addSecs(-10));
    const QUrl newest = file(QStringLiteral("c.png"), m_now);
    const QList<QUrl> sorted = CaptureListOrder::sortCaptureURLs(QSet<QUrl>{first, second, newest});
    ASSERT_EQ(sorted.size(), 3);
    EXPECT_EQ(sorted.at(0), newest);
    // The order between equal times is left open, so the tail after the newest is compared as a
    // set. The size check above keeps at() in range and rules out a duplicate that a set would
    // hide.
    EXPECT_EQ(QSet<QUrl>(sorted.cbegin() + 1, sorted.cend()), (QSet<QUrl>{first, second}));
}

// What a search text shows of a library whose recognised texts are known.
struct SearchCase {
    const char* searchText;
    // Keys of the test's byName table, in the order expected.
    QStringList visibleNames;
};

class CaptureSearchTest : public CaptureListOrderTest, public ::testing::WithParamInterface<SearchCase> {};

// The search keeps the library's own order and reads no file: its captures
// need not exist, nor their dates agree with the order.
TEST_P(CaptureSearchTest, ShowsTheCapturesWhoseTextContainsTheSearchInTheLibrarysOrder)
{
    const QUrl invoice = QUrl::fromLocalFile(QStringLiteral("/nowhere/invoice.png"));
    const QUrl receipt = file(QStringLiteral("receipt.png"), m_now.addDays(-1));
    // Newer than the receipt yet listed after it, so sorting by date would show. It has no
    // recognised text, so only a blank search keeps it.
    const QUrl unrecognised = file(QStringLiteral("plain.png"), m_now);
    // Has a recognised text but is not in the list searched: "draft" matches this text alone and
    // must find nothing.
    const QUrl deleted = QUrl::fromLocalFile(QDir::home().filePath(QStringLiteral("deleted.png")));
    const OCRItemSet recognised{
        {QStringLiteral("1"), invoice, QStringLiteral("INVOICE No. 42\ntotal due")},
        {QStringLiteral("2"), receipt, QStringLiteral("Receipt: invoice paid")},
        {QStringLiteral("3"), deleted, QStringLiteral("invoice draft")},
    };
    const QHash<QString, QUrl> byName{{QStringLiteral("invoice"), invoice},
                                      {QStringLiteral("receipt"), receipt},
                                      {QStringLiteral("plain"), unrecognised}};
    QList<QUrl> expected;
    // An unknown name yields an empty URL, which makes the comparison fail.
    for (const QString& name : GetParam().visibleNames)
        expected.append(byName.value(name));

    EXPECT_EQ(CaptureListOrder::visibleItems({invoice, receipt, unrecognised}, QString::fromUtf8(GetParam().searchText),
                                             recognised),
              expected);
}

// Blank texts keep the whole list. Case is ignored, and "INVOICE no" finds "INVOICE No. 42" but
// not "invoice paid". The trailing space in "paid " counts, so it finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Searches, CaptureSearchTest,
    ::testing::Values(SearchCase{"", {"invoice", "receipt", "plain"}},
                      SearchCase{"  \n ", {"invoice", "receipt", "plain"}},
                      SearchCase{"invoice", {"invoice", "receipt"}},
                      SearchCase{"INVOICE no", {"invoice"}},
                      SearchCase{"paid ", {}},
                      SearchCase{"due", {"invoice"}},
                      SearchCase{"draft", {}}),
    [](const ::testing::TestParamInfo<SearchCase>& search) { return "search_" + std::to_string(search.index); });

} // namespace
} // namespace orvel
