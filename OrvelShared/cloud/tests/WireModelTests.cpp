/*
 * Checks the JSON text built for upload requests and the decoding of the service's answers, with
 * no server involved. Requests are compared as compact text, so a renamed member or a changed
 * value type fails. Answers go through decodeJsonValue, whose result holds either the decoded
 * value or an error; the cases fix which deviations are tolerated and which are refused. The tests
 * share no state and can run in any order.
 */
#include "OrvelShared/cloud/StrictJsonReader.h"
#include "OrvelShared/cloud/ProfileResponse.h"
#include "OrvelShared/cloud/UploadModels.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(WireModelTest, RequestBodiesUseTheServicesMemberNames)
{
    // QJsonObject keeps its members sorted by name, so the expected text is alphabetical. The size
    // is beyond 32 bits and must come out as plain digits, neither truncated nor in exponent form.
    EXPECT_EQ(QJsonDocument(StartUploadRequest{QStringLiteral("video/mp4"), 9000000000, QStringLiteral("m.mp4")}.toJson())
                  .toJson(QJsonDocument::Compact),
              R"({"content_type":"video/mp4","file_size":9000000000,"key":"m.mp4"})");
    EXPECT_EQ(QJsonDocument(CompleteUploadRequest{QStringLiteral("m.png")}.toJson()).toJson(QJsonDocument::Compact),
              R"({"key":"m.png"})");
    EXPECT_EQ(QJsonDocument(DeleteUploadRequest{QStringLiteral("v.mp4")}.toJson()).toJson(QJsonDocument::Compact),
              R"({"key":"v.mp4"})");
}

TEST(WireModelTest, ProfileMembersAreRequiredWithTheirTypes)
{
    struct Case {
        QByteArray json;
        bool decodes;
    };
    // In order: an unknown member is ignored, then a string for a bool, a null, a missing member
    // and a non-object are refused.
    for (const Case& example : {
             Case{R"({"email":"a","is_active":true,"is_email_confirmed":true,"is_quentan":false,"x":null})", true},
             Case{R"({"email":"a","is_active":true,"is_email_confirmed":"yes","is_quentan":false})", false},
             Case{R"({"email":"a","is_active":null,"is_email_confirmed":true,"is_quentan":false})", false},
             Case{R"({"email":"a","is_active":true,"is_email_confirmed":true})", false},
             Case{R"(["a"])", false},
         }) {
        const auto profile = decodeJsonValue<ProfileResponse>(example.json);
        EXPECT_EQ(profile.isSuccess(), example.decodes) << example.json.constData();
    }
    // Two later members are missing as well, yet the error names the null one.
    EXPECT_EQ(decodeJsonValue<ProfileResponse>(R"({"email":"a","is_active":null})").error(), QStringLiteral("Member 'is_active' is null"));
}

TEST(WireModelTest, AStartAnswerNeedsASignedAddressThatMayNotParse)
{
    const auto answer = decodeJsonValue<StartUploadResponse>(R"({"key":"k","signed_put":"https://h/p?s=1","extra":[]})");
    ASSERT_TRUE(answer.isSuccess());
    EXPECT_EQ(answer.value().uploadUrl(), QUrl(QStringLiteral("https://h/p?s=1")));
    EXPECT_TRUE(decodeJsonValue<StartUploadResponse>(R"({"key":"k"})").isFailure());

    // The unclosed bracket makes the URL invalid: decoding still succeeds, and only uploadUrl()
    // comes back empty.
    const auto notAnAddress = decodeJsonValue<StartUploadResponse>(R"({"key":"k","signed_put":"http://[x"})");
    ASSERT_TRUE(notAnAddress.isSuccess());
    EXPECT_EQ(notAnAddress.value().uploadUrl(), std::nullopt);
}

TEST(WireModelTest, CompleteAndDeleteAnswersAcceptAnyJsonValueOnly)
{
    for (const QByteArray& json : {QByteArray("{}"), QByteArray("[]"), QByteArray("true"), QByteArray("3"), QByteArray(R"("s")")})
        EXPECT_TRUE(decodeJsonValue<DeleteUploadResponse>(json).isSuccess()) << json.constData();
    // Nothing, a bare word, two values and an unclosed object are not single JSON values.
    for (const QByteArray& json : {QByteArray(""), QByteArray("ok"), QByteArray("1,2"), QByteArray("{")})
        EXPECT_TRUE(decodeJsonValue<CompleteUploadResponse>(json).isFailure()) << json.constData();
}

TEST(WireModelTest, AnErrorBodyListsTheMessagesInOrder)
{
    // The messages are deliberately unsorted, so sorting them would fail. The extra parentheses
    // keep the macro from splitting at the list's comma.
    EXPECT_EQ(decodeJsonValue<ModelErrorResponse>(R"({"errors":["b","a"]})").value().errors, (QStringList{"b", "a"}));
    EXPECT_EQ(decodeJsonValue<ModelErrorResponse>(R"({"errors":[]})").value().errors, QStringList{});
    // One element that is not a string fails the whole body.
    EXPECT_TRUE(decodeJsonValue<ModelErrorResponse>(R"({"errors":[1]})").isFailure());
    EXPECT_TRUE(decodeJsonValue<ModelErrorResponse>(R"({"errors":"x"})").isFailure());
}
