/*
 * Checks how a PlayFabError is turned into text and how error codes map to names and numbers. The
 * multi-line report is run over a table of cases, while the one-line form is checked on one error
 * with its fields filled in and on one left mostly at its defaults. Comparisons are on whole
 * strings, so a changed space, bracket or line break fails them.
 */
#include "playfab/PlayFabError.h"

#include <gtest/gtest.h>

namespace {

using PlayFab::PlayFabError;
using PlayFab::PlayFabErrorCode;

struct ReportCase {
    const char* name;
    std::string message;
    // std::map iterates in key order, so the expected report has DisplayName before StatisticName
    // however a case lists them.
    std::map<std::string, std::vector<std::string>> details;
    std::string report;
};

class ErrorReportTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ErrorReportTest, MessageThenOneLinePerDetail) {
    PlayFabError error;
    error.ErrorMessage = GetParam().message;
    error.ErrorDetails = GetParam().details;
    EXPECT_EQ(error.GenerateErrorReport(), GetParam().report);
}

// The key is repeated for each of its messages, so DisplayName with two messages gives two lines.
// The newline stands before a detail, not after it: a report without details ends at the message,
// and an empty message still leaves the leading newline in "\nX: y". The lambda turns each case's
// name into the test's suffix, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Reports, ErrorReportTest,
    ::testing::Values(ReportCase{"MessageOnly",
                                 "Must be logged in to call this method",
                                 {},
                                 "Must be logged in to call this method"},
                      ReportCase{"Details",
                                 "Invalid input parameters",
                                 {{"DisplayName", {"required", "too short"}}, {"StatisticName", {"unknown"}}},
                                 "Invalid input parameters\nDisplayName: required\nDisplayName: too short\n"
                                 "StatisticName: unknown"},
                      ReportCase{"EmptyMessage", "", {{"X", {"y"}}}, "\nX: y"}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

TEST(PlayFabErrorTextTest, NamesCodeMessageStatusAndDetails) {
    PlayFabError error;
    error.ApiEndpoint = "/Client/GetLeaderboard";
    error.Error = PlayFabErrorCode::InvalidParams;
    error.ErrorMessage = "Invalid input parameters";
    error.HttpCode = 400;
    error.HttpStatus = "BadRequest";
    error.ErrorDetails = {{"StatisticName", {"required"}}};
    EXPECT_EQ(error.ToString(),
              "/Client/GetLeaderboard: InvalidParams (1000) Invalid input parameters [HTTP 400 BadRequest] "
              "{StatisticName: required}");

    // With no endpoint, status or details, the prefix with its colon, the status word and the
    // braces all drop out, but the HTTP code is still printed as 0.
    PlayFabError refused;
    refused.Error = PlayFabErrorCode::NotAuthenticated;
    refused.ErrorMessage = "Must be logged in to call this method";
    EXPECT_EQ(refused.ToString(), "NotAuthenticated (1074) Must be logged in to call this method [HTTP 0]");
}

TEST(PlayFabErrorCodeTest, NamesAndNumbers) {
    EXPECT_EQ(PlayFab::ToString(PlayFabErrorCode::NameNotAvailable), "NameNotAvailable");
    EXPECT_EQ(static_cast<int>(PlayFabErrorCode::NameNotAvailable), 1058);
    EXPECT_EQ(static_cast<int>(PlayFabErrorCode::AccountNotFound), 1001);
    EXPECT_EQ(static_cast<int>(PlayFabErrorCode::InvalidSessionTicket), 1100);
    // A code without a name comes out as its digits, so an unlisted value can still be read in the
    // text.
    EXPECT_EQ(PlayFab::ToString(static_cast<PlayFabErrorCode>(4242)), "4242");
}

}  // namespace
