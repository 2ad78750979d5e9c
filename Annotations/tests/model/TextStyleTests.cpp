/*
 * Checks how a text style becomes a font, colours and a shadow, and how text set in that font is
 * measured and broken into lines. A TextParams holds only optional fields; attributes() resolves
 * them, with FontNameResolver finding the family, weight and slant, and textParams() reads the
 * result back into a style. The layout tests take attributes made that way and compare the sizes,
 * heights and lines of TextLayoutHelper with each other and with font metrics. Both fixtures load
 * the test fonts first, because measured widths depend on the installed fonts.
 */
#include "Annotations/model/CanvasFont.h"
#include "Annotations/model/FontNameResolver.h"
#include "Annotations/model/TextLayoutHelper.h"
#include "Annotations/model/TextParams.h"
#include "Annotations/tests/model/TestFonts.h"
#include "Annotations/tests/model/TestPrinters.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace orvel {
namespace {

// Runs the font loading before each test, though the files are loaded only once in the process. A
// failed assertion in SetUp makes GoogleTest leave out the test body, so no test measures with a
// substitute font.
class TextStyleTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(testing::loadTestFonts()); }

    // The font expected wherever a style names none or names one that cannot be found.
    static QFont systemFontOfSize(double pointSize)
    {
        QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setPointSizeF(pointSize);
        return font;
    }

    static bool isInstalled(const QString& family) { return FontNameResolver::installedFamilies().contains(family); }
};

TEST_F(TextStyleTest, AttributesOfTheEmptyStyleAreTheSystemFontAtThirtyAndNothingElse)
{
    const TextAttributes attributes = TextParams::empty().attributes();
    // Compares the whole QFont, not just family and size. 30 is the size used when the style sets
    // none.
    EXPECT_EQ(attributes.font, systemFontOfSize(30));
    EXPECT_FALSE(attributes.foregroundColor);
    EXPECT_FALSE(attributes.strokeWidth);
    EXPECT_FALSE(attributes.strokeColor);
    EXPECT_FALSE(attributes.shadow);
}

TEST_F(TextStyleTest, FontNamesResolveToInstalledFamiliesOrTheSystemFont)
{
    struct Case {
        std::optional<QString> name;
        std::optional<double> size;
        QFont expected;
    };
    QFont bold(testing::testFontFamily);
    bold.setPointSizeF(30);
    bold.setWeight(QFont::Bold);
    QFont regular(testing::testFontFamily);
    regular.setPointSizeF(12);
    // In order: a PostScript name gives family and weight, with 30 for the unset size; a plain
    // family name with a space works too; an unknown family falls back to the system font but
    // keeps the requested 17; an unknown style word such as Shiny rejects the whole name, even
    // though its family is installed; and with no name at all the size still counts.
    const Case cases[] = {
        {QStringLiteral("DejaVuSans-Bold"), std::nullopt, bold},
        {QStringLiteral("DejaVu Sans"), 12, regular},
        {QStringLiteral("NoSuchFamily-Bold"), 17, systemFontOfSize(17)},
        {QStringLiteral("DejaVuSans-Shiny"), std::nullopt, systemFontOfSize(30)},
        {std::nullopt, 22, systemFontOfSize(22)},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name.value_or(QStringLiteral("<none>")).toStdString());
        TextParams style;
        style.fontName = testCase.name;
        style.fontSize = testCase.size;
        const QFont font = style.attributes().font;
        EXPECT_EQ(font.family(), testCase.expected.family());
        EXPECT_EQ(font.pointSizeF(), testCase.expected.pointSizeF());
        EXPECT_EQ(font.weight(), testCase.expected.weight());
    }
}

TEST_F(TextStyleTest, PostScriptNamesOfOtherSystemsFindTheirStandIns)
{
    if (!isInstalled(QStringLiteral("Nimbus Sans")))
        GTEST_SKIP() << "Nimbus Sans is not installed";
    for (const QString& name : {QStringLiteral("HelveticaNeue-Bold"), QStringLiteral("Helvetica-Bold")}) {
        const std::optional<QFont> font = FontNameResolver::font(name, 20);
        ASSERT_TRUE(font) << name.toStdString();
        EXPECT_EQ(font->family(), QStringLiteral("Nimbus Sans"));
        EXPECT_EQ(font->weight(), QFont::Bold);
        EXPECT_EQ(font->pointSizeF(), 20);
    }
    // Reading back gives the name of the font in use and not the one asked for: a style that
    // starts as HelveticaNeue-Bold returns as NimbusSans-Bold.
    EXPECT_EQ(TextParams::textParams(TextParams::defaultFont().attributes()).fontName,
              QStringLiteral("NimbusSans-Bold"));
}

TEST_F(TextStyleTest, StyleWordsGiveWeightAndSlant)
{
    struct Case {
        const char* name;
        QFont::Weight weight;
        bool italic;
    };
    // The part after the hyphen may hold a weight, a slant or both, and case is ignored in the
    // family as well as in the style. ExtraBold ends in Bold, so the longer word has to win over
    // the shorter. QFont reports oblique as italic, hence true for both words.
    const Case cases[] = {
        {"DejaVuSans-BoldOblique", QFont::Bold, true},
        {"DejaVuSans-Oblique", QFont::Normal, true},
        {"dejavusans-lightitalic", QFont::Light, true},
        {"DejaVuSans-ExtraBold", QFont::ExtraBold, false},
        {"DejaVuSans-Regular", QFont::Normal, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const std::optional<QFont> font = FontNameResolver::font(QString::fromLatin1(testCase.name), 10);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->family(), testing::testFontFamily);
        EXPECT_EQ(font->weight(), testCase.weight);
        EXPECT_EQ(font->italic(), testCase.italic);
    }
    // Without a family there is no font, whether the name is empty or has only a style after the
    // hyphen.
    EXPECT_FALSE(FontNameResolver::font(QString(), 10));
    EXPECT_FALSE(FontNameResolver::font(QStringLiteral("-Bold"), 10));
}

TEST_F(TextStyleTest, PostScriptNamesResolveBackToTheSameFont)
{
    // The bold font gets its suffix back, while the normal weight is named by the family alone,
    // without a word like Regular.
    for (const QString& name : {QStringLiteral("DejaVuSans-Bold"), QStringLiteral("DejaVuSans")}) {
        const QFont font = *FontNameResolver::font(name, 14);
        EXPECT_EQ(FontNameResolver::postScriptName(font), name);
    }
}

TEST_F(TextStyleTest, FontSizesBeyondWhatFontEnginesSetAreBroughtIntoRange)
{
    // Each pair is the size asked for and the size used, held between 1 and 4096: 5000 becomes
    // 4096, while 0.5, 0 and -4 become 1, and 12.5 passes as it is. QFont ignores a point size of
    // zero or less, so without the lower bound such a style would be drawn at some other size.
    const std::pair<double, double> cases[] = {
        {1e300, TextParams::maximumFontSize}, {5000, 4096}, {4096, 4096}, {0.5, 1},
        {0, TextParams::minimumFontSize},     {-4, 1},      {12.5, 12.5},
    };
    for (const auto& [requested, used] : cases) {
        TextParams style;
        style.fontName = QStringLiteral("DejaVuSans");
        style.fontSize = requested;
        EXPECT_EQ(style.attributes().font.pointSizeF(), used) << requested;
        // Only the resolved font is limited; the style keeps the number it was given.
        EXPECT_EQ(style.fontSize, requested);
    }
}

TEST_F(TextStyleTest, OutlineWidthPassesUnchangedAndColoursConvert)
{
    // Both signs are tried because the sign must reach the attributes along with the size of the
    // number.
    for (double width : {3.0, -3.0}) {
        TextParams style;
        style.outlineWidth = width;
        style.outlineColor = ModelColors::violet;
        style.foregroundColor = ModelColors::yellow;
        const TextAttributes attributes = style.attributes();
        EXPECT_EQ(attributes.strokeWidth, width);
        EXPECT_EQ(attributes.strokeColor, toQColor(ModelColors::violet));
        EXPECT_EQ(attributes.foregroundColor, toQColor(ModelColors::yellow));
    }
}

TEST_F(TextStyleTest, ShadowTakesOnlyWhatTheStyleSets)
{
    // A default TextShadow supplies what the style leaves unset.
    const TextShadow platformDefault;
    TextParams blurOnly;
    blurOnly.shadowBlur = 4;
    // Setting the blur alone is enough to give a shadow, with colour and offset from the default.
    EXPECT_EQ(blurOnly.attributes().shadow, (TextShadow{platformDefault.color, platformDefault.offset, 4}));

    TextParams halfOffset;
    halfOffset.shadowOffsetX = 2;
    // An offset needs both of its parts. With only x set to 2 there is a shadow, but its offset
    // stays the default one.
    EXPECT_EQ(halfOffset.attributes().shadow, platformDefault);

    TextParams full;
    full.shadowColor = ModelColors::green;
    full.shadowOffsetX = 2;
    full.shadowOffsetY = -1;
    EXPECT_EQ(full.attributes().shadow, (TextShadow{toQColor(ModelColors::green), QPointF(2, -1), 0}));

    // With no shadow field set there is no shadow at all, rather than a default one.
    EXPECT_FALSE(TextParams::defaultFont().attributes().shadow);
}

TEST_F(TextStyleTest, ReadingAttributesBackGivesTheChosenFontAndAllShadowFields)
{
    TextParams style;
    style.fontName = QStringLiteral("NoSuchFamily");
    style.foregroundColor = ModelColor(0.5, 0.25, 1, 1);
    style.shadowBlur = 2;
    const TextParams back = TextParams::textParams(style.attributes());

    // The unknown family was resolved to the system font at 30, and that is what the style read
    // back names. The original name is lost on this trip.
    EXPECT_EQ(back.fontName, FontNameResolver::postScriptName(systemFontOfSize(30)));
    EXPECT_EQ(back.fontSize, 30);
    ASSERT_TRUE(back.foregroundColor);
    EXPECT_NEAR(back.foregroundColor->green(), 0.25, 1e-4);
    EXPECT_FALSE(back.outlineWidth);
    EXPECT_FALSE(back.outlineColor);
    // Only the blur was set, but a shadow carries all its values, so reading it back sets colour
    // and offsets too. The outline fields above were not set and stay unset.
    EXPECT_TRUE(back.shadowColor);
    EXPECT_EQ(back.shadowOffsetX, 0);
    EXPECT_EQ(back.shadowOffsetY, 0);
    EXPECT_EQ(back.shadowBlur, 2);
}

TEST_F(TextStyleTest, ColoursOfAStyleSurviveTheTripThroughItsAttributes)
{
    // Compared exactly, unlike the green component in the test before. The shadow colour has an
    // alpha of 0.5, so opacity is covered as well, and the outline colour must survive without an
    // outline width beside it.
    TextParams style;
    style.foregroundColor = ModelColors::orange;
    style.outlineColor = ModelColors::violet;
    style.shadowColor = ModelColors::transparent;
    const TextParams back = TextParams::textParams(style.attributes());

    EXPECT_EQ(back.foregroundColor, style.foregroundColor);
    EXPECT_EQ(back.outlineColor, style.outlineColor);
    EXPECT_EQ(back.shadowColor, style.shadowColor);
}

TEST_F(TextStyleTest, OwnFieldsWinOverTheFallbackWhichFillsOnlyTheGaps)
{
    TextParams colourOnly;
    colourOnly.foregroundColor = ModelColors::green;
    TextParams expected = TextParams::defaultFont();
    expected.foregroundColor = ModelColors::green;
    // The style has only a colour, so name and size come from the fallback and the colour stays
    // its own.
    EXPECT_EQ(colourOnly.updatedModelWithTextParamsIfNil(TextParams::defaultFont()), expected);

    // A random style sets all the fields, so it competes with the default font for name and size
    // and loses both, while the shadow blur fills a gap.
    TextParams other = TextParams::randomFont();
    const TextParams merged = TextParams::defaultFont().updatedModelWithTextParamsIfNil(other);
    EXPECT_EQ(merged.fontName, QStringLiteral("HelveticaNeue-Bold"));
    EXPECT_EQ(merged.fontSize, 30);
    EXPECT_EQ(merged.shadowBlur, other.shadowBlur);

    const TextParams recoloured = TextParams::defaultFont().updatedWithColor(ModelColors::violet);
    EXPECT_EQ(recoloured.foregroundColor, ModelColors::violet);
    // Giving the colour a second time must not disturb the font fields.
    EXPECT_EQ(recoloured.updatedWithColor(ModelColors::violet).fontName, QStringLiteral("HelveticaNeue-Bold"));
}

TEST_F(TextStyleTest, RandomStylesSetEveryFieldWithinItsRange)
{
    for (int draw = 0; draw < 200; ++draw) {
        const TextParams style = TextParams::randomFont();
        // Fatal on purpose: the lines below dereference these optionals, which is undefined when
        // one is empty.
        ASSERT_TRUE(style.fontName && style.fontSize && style.foregroundColor && style.outlineWidth
                    && style.outlineColor && style.shadowColor && style.shadowOffsetX && style.shadowOffsetY
                    && style.shadowBlur);
        EXPECT_TRUE(isInstalled(*style.fontName)) << style.fontName->toStdString();
        // The ranges include their lower end and leave out the upper one, so a size may be 20 but
        // not 40, and the outline width is always below zero.
        EXPECT_TRUE(*style.fontSize >= 20 && *style.fontSize < 40);
        EXPECT_TRUE(*style.outlineWidth >= -4 && *style.outlineWidth < 0);
        EXPECT_TRUE(*style.shadowOffsetX >= -3 && *style.shadowOffsetX < 3);
        EXPECT_TRUE(*style.shadowBlur >= 0 && *style.shadowBlur < 6);
        EXPECT_EQ(style.outlineColor->alpha(), 1);
    }
}

// Inherits the font loading, without which the measured sizes would vary between machines.
class TextLayoutTest : public TextStyleTest {
protected:
    // Builds the font by way of a style, so the layout is measured with the same name lookup and
    // size limits as any styled text.
    static TextAttributes attributesOf(const char* fontName, double size)
    {
        TextParams style;
        style.fontName = QString::fromLatin1(fontName);
        style.fontSize = size;
        return style.attributes();
    }
};

TEST_F(TextLayoutTest, OneLineTakesItsAdvanceAndTheLineHeightInCanvasPoints)
{
    const TextAttributes attributes = attributesOf("DejaVuSans", 20);
    // The metrics come from the font that canvasFont returns, not from attributes.font, because Qt
    // scales a point size by the screen's resolution.
    const QFontMetricsF metrics(canvasFont(attributes.font, 20));
    const QSizeF size = TextLayoutHelper::textFrame(QStringLiteral("Hello"), attributes, true);
    EXPECT_NEAR(size.width(), metrics.horizontalAdvance(QStringLiteral("Hello")), 1);
    EXPECT_NEAR(size.height(), metrics.height(), 1);
    // A 20-point font is about 20 canvas units tall whatever the screen's resolution.
    EXPECT_GT(size.height(), 20);
    EXPECT_LT(size.height(), 26);
}

// The canvas adds the colour emoji font for the characters a font lacks, and
// still sets the text in the font's own family, named by a generic name too;
// a symbol font gets none of the emoji font's pictures of digits and spaces.
TEST_F(TextLayoutTest, TextIsSetInItsOwnFamilyBesideTheColourEmojiFont)
{
    const QFont emoji = canvasFont(QFont(QStringLiteral("emoji")), 20);
    // Without a colour emoji font, the checks below would have nothing to tell apart, so the test
    // stops here.
    ASSERT_TRUE(keepsGlyphsAsPictures(QRawFont::fromFont(emoji))) << "a colour emoji font is installed";
    for (const QString family : {testing::testFontFamily, QStringLiteral("Open Sans"), QStringLiteral("Sans Serif"),
                                 QStringLiteral("Monospace")}) {
        SCOPED_TRACE(family.toStdString());
        QFont font(family);
        font.setPointSizeF(20);
        // QFontInfo gives the family that is really used. A generic name such as Monospace stands
        // for some installed family, so both sides are resolved before they are compared.
        EXPECT_EQ(QFontInfo(canvasFont(font, 20)).family(), QFontInfo(font).family());
    }
    // The dingbats have no digits.
    QFont dingbats(QStringLiteral("D050000L"));
    dingbats.setPointSizeF(20);
    // Qt makes a separate run for each font it draws with, so each one is looked at: had the
    // digits or the space been taken from the emoji font, one run would show it. The nullopt means
    // that lines are not wrapped.
    for (const QGlyphRun& run : TextLayoutHelper::glyphRuns(QStringLiteral("1 2"), dingbats, std::nullopt))
        EXPECT_FALSE(keepsGlyphsAsPictures(run.rawFont())) << run.rawFont().familyName().toStdString();
}

TEST_F(TextLayoutTest, LinesStackAndTheWidestLineSetsTheWidth)
{
    const TextAttributes attributes = attributesOf("DejaVuSans-Bold", 20);
    const QSizeF one = TextLayoutHelper::textFrame(QStringLiteral("Wide line"), attributes, true);
    const QSizeF three = TextLayoutHelper::textFrame(QStringLiteral("ab\nWide line\nc"), attributes, true);
    // The shorter lines "ab" and "c" must add nothing, so the width is that of the widest line
    // alone.
    EXPECT_DOUBLE_EQ(three.width(), one.width());
    EXPECT_NEAR(three.height(), 3 * one.height(), 1);
    const QSizeF larger = TextLayoutHelper::textFrame(QStringLiteral("Wide line"), attributesOf("DejaVuSans-Bold", 40), true);
    // Doubling the size about doubles the width; the factor 1.9 leaves room for rounding in the
    // glyph widths.
    EXPECT_GT(larger.width(), 1.9 * one.width());
}

TEST_F(TextLayoutTest, BlankTextIsMeasuredAsTheLetterAOnlyWhenAsked)
{
    const TextAttributes attributes = attributesOf("DejaVuSans", 30);
    const QSizeF letter = TextLayoutHelper::textFrame(QStringLiteral("a"), attributes, false);
    ASSERT_GT(letter.width(), 0);
    // Empty text, spaces and a mix with a line break and a tab all count as blank. The mix has a
    // line break, yet it must measure as one letter and not as two lines.
    for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral(" \n\t ")})
        EXPECT_EQ(TextLayoutHelper::textFrame(blank, attributes, true), letter);
    EXPECT_EQ(TextLayoutHelper::textFrame(QString(), attributes, false).width(), 0);
    EXPECT_GT(TextLayoutHelper::textFrame(QStringLiteral("   "), attributes, false).width(), 0);
}

TEST_F(TextLayoutTest, WrappedTextBreaksAtWordsWithinItsWidthLessThePaddingOnEitherSide)
{
    const TextAttributes attributes = attributesOf("DejaVuSans-Bold", 20);
    const QString text = QStringLiteral("Wide line");
    const QSizeF oneLine = TextLayoutHelper::textFrame(text, attributes, true);
    // textHeight takes the width of the box and loses the padding on each side before it breaks
    // lines, whereas wrappedSize takes the width of the line itself.
    const double padding = 2 * TextLayoutHelper::lineFragmentPadding;

    // Wrapped or not, a line measures the same: one way of measuring, in canvas points.
    EXPECT_EQ(TextLayoutHelper::wrappedSize(text, attributes.font, 1000), oneLine);
    // A box of the line's width plus both paddings just holds the text on one line. One point less
    // and it breaks between its two words, which gives twice the height.
    EXPECT_EQ(TextLayoutHelper::textHeight(text, attributes, oneLine.width() + padding), oneLine.height());
    EXPECT_DOUBLE_EQ(TextLayoutHelper::textHeight(text, attributes, oneLine.width() + padding - 1),
                     2 * oneLine.height());
    // A word wider than the line is broken inside, so no line is wider.
    const QSizeF narrow = TextLayoutHelper::wrappedSize(text, attributes.font, 25);
    EXPECT_LE(narrow.width(), 25);
    // More than two and a half line heights means at least three lines, so a break at the space
    // alone would not do: a word was split.
    EXPECT_GT(narrow.height(), 2.5 * oneLine.height());
}

// A text is shaped once for its box: its layout where it wraps measures it
// unwrapped too, and a layout that wraps no line stands for the unwrapped one.
// Either way the text measures and lies as a layout of its own would have it,
// which a thread other than the main one always makes anew.
TEST_F(TextLayoutTest, ATextMeasuresUnwrappedAsItsOwnLayoutWouldHoweverItWasLaidOutBefore)
{
    const TextAttributes attributes = attributesOf("DejaVuSans-Bold", 24);
    const QString emoji = QString::fromUtf8("ab \U0001F642\U0001F44D cd \U0001F600 ");
    // The texts cover a plain line, one that mixes letters with characters from the emoji font and
    // is long enough to wrap, one with its own line breaks, an empty line and trailing spaces, and
    // one of spaces only.
    const QString texts[] = {
        QStringLiteral("Hello world"),
        emoji.repeated(6),
        QStringLiteral("one\ntwo words here\n\nthree  "),
        QStringLiteral("   "),
    };
    // Turns each line into a string with its text, position and measures, so that whole layouts
    // compare in one step and a failure shows which line moved.
    const auto described = [](const std::vector<TextLayoutHelper::Line>& lines) {
        QStringList parts;
        for (const TextLayoutHelper::Line& line : lines)
            parts << QStringLiteral("%1 @%2,%3 a%4 w%5 h%6")
                         .arg(line.text)
                         .arg(line.topLeft.x())
                         .arg(line.topLeft.y())
                         .arg(line.ascent)
                         .arg(line.naturalWidth)
                         .arg(line.height);
        return parts;
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        std::vector<TextLayoutHelper::Line> lines;
        std::thread worker([&] { lines = TextLayoutHelper::lines(text, attributes.font, std::nullopt); });
        // The worker writes to lines by reference, so it must have ended before they are read.
        worker.join();
        const QStringList aloneLines = described(lines);
        QSizeF alone(0, 0);
        // The width is that of the widest line, and the height is the bottom edge of the last one.
        // An unwrapped text has to measure the same through textFrame.
        for (const TextLayoutHelper::Line& line : lines)
            alone = {std::max(alone.width(), line.naturalWidth), line.topLeft.y() + line.height};
        // The widths run from one that breaks the longer texts to 5000, where lines end only at
        // the text's own breaks, so an earlier layout is met both with wrapped lines and without.
        for (const qreal lineWidth : {40.0, 150.0, 5000.0}) {
            SCOPED_TRACE(lineWidth);
            // The size is not needed; the call is made for the layout it leaves behind, which the
            // two checks below must not be misled by. It has to come before them.
            TextLayoutHelper::wrappedSize(text, attributes.font, lineWidth);
            EXPECT_EQ(TextLayoutHelper::textFrame(text, attributes, false), alone);
            EXPECT_EQ(described(TextLayoutHelper::lines(text, attributes.font, std::nullopt)), aloneLines);
        }
    }
}

TEST_F(TextLayoutTest, TheFittingHeightIsTheWrappedHeightRoundedUpToAWholePoint)
{
    const TextAttributes attributes = attributesOf("DejaVuSans", 17);
    const QString text = QStringLiteral("Some words to wrap");
    for (const double width : {40.0, 90.0, 500.0}) {
        SCOPED_TRACE(width);
        const double height = TextLayoutHelper::textHeight(text, attributes, width);
        const double fitting = TextLayoutHelper::fittingHeight(text, attributes, width);
        // Together the three checks allow one value only, the next whole number at or above the
        // height: 40.2 would give 41, and a height of exactly 40 stays 40.
        EXPECT_EQ(fitting, std::ceil(fitting));
        EXPECT_GE(fitting, height);
        EXPECT_LT(fitting, height + 1);
    }
}

} // namespace
} // namespace orvel
