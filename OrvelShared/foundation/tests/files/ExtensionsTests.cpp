/*
 * Tests three small text helpers: splitting identifiers into words, reading the query of a URL,
 * and indenting JSON. The tests share no state and mostly run tables of input and expected output.
 */
#include "OrvelShared/foundation/extensions/JsonExtensions.h"
#include "OrvelShared/foundation/extensions/StringExtensions.h"
#include "OrvelShared/foundation/extensions/UrlExtensions.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(CamelCaseToWords, SplitsBeforeCapitalisedWordsAndCapitalisesEachWord)
{
    // A run of capitals counts as one word, and its last capital starts the next word if small
    // letters follow: PNGImage splits into PNG and Image, then becomes Png Image. Outer spaces are
    // dropped.
    const struct {
        const char* identifier;
        const char* words;
    } cases[] = {
        {"OtherItem", "Other Item"},
        {"GIF", "Gif"},
        {"contextMenu", "Context Menu"},
        {"shortcut", "Shortcut"},
        {"PNGImage", "Png Image"},
        {"selectScreenArea", "Select Screen Area"},
        {"  padded  ", "Padded"},
        {"", ""},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(camelCaseToWords(QString::fromUtf8(testCase.identifier)), QString::fromUtf8(testCase.words)) << testCase.identifier;
}

TEST(QueryParameters, LastValueWinsAndAnItemWithoutValueRemoves)
{
    using Parameters = QHash<QString, QString>;
    // Items apply from left to right: a=1&a stores 1 and then removes it, while a&a=2 ends with 2.
    // An equals sign with nothing after it stores an empty value. A bare question mark gives an
    // empty table, no question mark gives no table. Escapes are decoded after splitting, so %26
    // does not start a new item.
    const struct {
        const char* url;
        std::optional<Parameters> parameters;
    } cases[] = {
        {"orvel://setup?key=abc&x=1&key=def", Parameters{{"key", "def"}, {"x", "1"}}},
        {"orvel://setup?a=1&a", Parameters{}},
        {"orvel://setup?a&a=2", Parameters{{"a", "2"}}},
        {"orvel://setup?key=a%20b%26c&empty=", Parameters{{"key", "a b&c"}, {"empty", ""}}},
        {"orvel://setup?", Parameters{}},
        {"orvel://setup", std::nullopt},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(queryParameters(QUrl(QString::fromUtf8(testCase.url))), testCase.parameters) << testCase.url;
}

TEST(PrettyPrintedJSON, LaysOutObjectsAndRejectsOtherBytes)
{
    const QByteArray compact = R"({"error":{"code":401,"messages":["expired","retry"]}})";

    const std::optional<QString> pretty = prettyPrintedJSONString(compact);

    ASSERT_TRUE(pretty.has_value());
    EXPECT_GT(pretty->count(QLatin1Char('\n')), 4);
    EXPECT_TRUE(pretty->contains(QStringLiteral("\n    \"error\": {")));
    // Parsing both texts again shows that the layout changed and the data did not.
    EXPECT_EQ(QJsonDocument::fromJson(pretty->toUtf8()), QJsonDocument::fromJson(compact));
    EXPECT_TRUE(prettyPrintedJSONString("[1, 2]").has_value());
    for (const QByteArray& notJSON : {QByteArray("<html>502</html>"), QByteArray(), QByteArray("{\"a\":")})
        EXPECT_FALSE(prettyPrintedJSONString(notJSON).has_value()) << notJSON.constData();
}

} // namespace
} // namespace orvel
