/*
 * Compares the viewer page built by ScreencastHTMLHelper::createHTML with a complete literal, then
 * probes the number format and the escaping on smaller inputs. The page helper fixes the movie,
 * image and page addresses, so a test that goes through it varies the title and the size alone.
 */
#include "OrvelShared/cloud/ScreencastHTMLHelper.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

// The page's own address, vM.mp4, stands in og:url alone, while the player and the og:video tags
// use M.mp4. The raw string closes right after the html end tag, so the text has no final line
// feed.
const QString expectedPage = QStringLiteral(R"(<!DOCTYPE html>
<html>
  <head>
    <meta content="text/html; charset=UTF-8" http-equiv="Content-Type">

    <meta property="og:type" content="video.other">
    <meta property="og:url" content="https://c.example/vM.mp4">
    <meta property="og:title" content="Screencast - 2024-03-01 - 2:05">
    <meta property="og:description" content="">
    <meta property="og:image" content="https://c.example/M.png">
    <meta property="og:image:width" content="1440.0">
    <meta property="og:image:height" content="900.0">
    <meta property="og:site_name" content="Orvel">
    <meta property="og:video:url" content="https://c.example/M.mp4">
    <meta property="og:video:secure_url" content="https://c.example/M.mp4">
    <meta property="og:video:type" content="text/html">
    <meta property="og:video:width" content="1440.0">
    <meta property="og:video:height" content="900.0">

    <meta name="twitter:card" content="summary_large_image">
    <meta name="twitter:title" content="Screencast - 2024-03-01 - 2:05">
    <meta name="twitter:image" content="https://c.example/M.png">

    <style type="text/css">
      video {
        width:100%;
        height:auto;
      }
    </style>
  </head>
  <body>
    <video controls preload="auto" poster="https://c.example/M.png">
      <source src="https://c.example/M.mp4" type='video/mp4'>
    </video>
  </body>
</html>)");

// The default size is the one the literal above expects, so a change to it breaks the
// byte-for-byte test.
QString page(const QString& title, QSizeF size = {1440, 900})
{
    return ScreencastHTMLHelper::createHTML(title, QUrl(QStringLiteral("https://c.example/M.mp4")),
                                            QUrl(QStringLiteral("https://c.example/M.png")),
                                            QUrl(QStringLiteral("https://c.example/vM.mp4")), size);
}

} // namespace

TEST(ScreencastPageTest, TheTemplateIsFilledInByteForByte)
{
    const QString html = page(QStringLiteral("Screencast - 2024-03-01 - 2:05"));
    EXPECT_EQ(html, expectedPage);
    EXPECT_EQ(html.count(QLatin1Char('\n')), 35) << "36 lines, no final line feed";
}

TEST(ScreencastPageTest, SizesAreShortestDecimalsWithAPointForWholeNumbers)
{
    // A fraction stays as it is, 719.5, while the whole number 1280 gains ".0". One tag is taken
    // from the image group and one from the video group.
    const QString html = page(QStringLiteral("t"), {719.5, 1280});
    EXPECT_TRUE(html.contains(QStringLiteral(R"(<meta property="og:image:width" content="719.5">)")));
    EXPECT_TRUE(html.contains(QStringLiteral(R"(<meta property="og:video:height" content="1280.0">)")));
}

TEST(ScreencastPageTest, InsertedValuesAreEscaped)
{
    // The percent sign must come through unchanged, so a title cannot act as a placeholder. The
    // count is 2 because the title fills og:title and twitter:title.
    const QString html = page(QStringLiteral(R"(<b>"&'%V)"));
    EXPECT_EQ(html.count(QStringLiteral("content=\"&lt;b&gt;&quot;&amp;&#39;%V\"")), 2);
    EXPECT_FALSE(html.contains(QStringLiteral("<b>")));

    // The apostrophe in the movie's path must become an entity, while the single quotes around the
    // type value belong to the template and stay.
    const QString quotedAddress = ScreencastHTMLHelper::createHTML(
        QStringLiteral("t"), QUrl(QStringLiteral("https://c.example/a'b.mp4")), QUrl(QStringLiteral("https://c.example/M.png")),
        QUrl(QStringLiteral("https://c.example/v.mp4")), {1, 1});
    EXPECT_TRUE(quotedAddress.contains(QStringLiteral("<source src=\"https://c.example/a&#39;b.mp4\" type='video/mp4'>")));
}
