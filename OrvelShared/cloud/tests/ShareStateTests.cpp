/*
 * Checks how share states are written as text, how state records behave in a QSet and how they are
 * coded as JSON. The record tests rest on one rule: equality and hash use the path alone, so a set
 * holds one record per file whatever its state.
 */
#include "OrvelShared/cloud/ShareState.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QSet>

using namespace orvel;

TEST(ShareStateTest, RawValuesMatchExactly)
{
    EXPECT_EQ(fromRawValue<ShareState>(QStringLiteral("uploaded")), ShareState::uploaded);
    // Matching is case-sensitive, and an unknown text gives no value, not a default state.
    EXPECT_EQ(fromRawValue<ShareState>(QStringLiteral("Uploaded")), std::nullopt);
    EXPECT_EQ(rawValue(ShareState::preparingForUploading), QStringLiteral("preparingForUploading"));
    EXPECT_EQ(rawValue(ShareState::notUploaded), QStringLiteral("notUploaded"));
}

TEST(ShareStateTest, ASetKeepsOneRecordPerPathWithTheLatestState)
{
    QSet<ShareStateModel> states;
    states.insert({QStringLiteral("/a.png"), ShareState::uploading});
    states.insert({QStringLiteral("/b.png"), ShareState::error});
    // QSet::insert keeps an equal element; an update removes it first.
    states.remove({QStringLiteral("/a.png"), ShareState::uploaded});
    states.insert({QStringLiteral("/a.png"), ShareState::uploaded});
    ASSERT_EQ(states.size(), 2);
    // The lookup passes a default state and still finds the record, because the path alone
    // decides; the state read back shows that the update took effect.
    EXPECT_EQ(states.find({QStringLiteral("/a.png"), {}})->state, ShareState::uploaded);

    QSet<ShareStateProgressModel> progress{ShareStateProgressModel::emptyShareState(QStringLiteral("/a.png"))};
    // The stored progress is 0 and 0, the one asked for 10 and 0.5: they match by path.
    EXPECT_TRUE(progress.contains({QStringLiteral("/a.png"), {10, 0.5}}));
    EXPECT_EQ(progress.begin()->progress, (ProgressModel{0, 0}));
}

TEST(ShareStateTest, RecordsCodeAsIdAndState)
{
    EXPECT_EQ(QJsonDocument(ShareStateModel{QStringLiteral("/P q.png"), ShareState::error}.toJson()).toJson(QJsonDocument::Compact),
              R"({"id":"/P q.png","state":"error"})");

    struct Case {
        QByteArray json;
        std::optional<ShareStateModel> model;
    };
    for (const Case& example : {
             // An extra field is ignored; an unknown state, a state in the wrong case and a
             // missing id each make the decoding fail.
             Case{R"({"id":"/a","state":"cancelled","x":1})", ShareStateModel{QStringLiteral("/a"), ShareState::cancelled}},
             Case{R"({"id":"/a","state":"done"})", std::nullopt},
             Case{R"({"id":"/a","state":"Error"})", std::nullopt},
             Case{R"({"state":"error"})", std::nullopt},
         }) {
        const auto decoded = ShareStateModel::fromJson(QJsonDocument::fromJson(example.json).object());
        // Asserted, so that value() below is reached only when there is a record to read.
        ASSERT_EQ(decoded.isSuccess(), example.model.has_value()) << example.json.constData();
        if (example.model) {
            EXPECT_EQ(decoded.value().id, example.model->id);
            EXPECT_EQ(decoded.value().state, example.model->state);
        }
    }
}
