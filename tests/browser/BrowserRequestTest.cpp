// The rules that turn a typed address and a header text into what the engine loads.
#include <gtest/gtest.h>

#include "browser/BrowserRequest.h"

namespace lumtrell {
namespace {

// Each address case is a test name, the typed text, and the string the resulting URL must print
// as.
struct AddressCase {
    const char* name;
    const char* typed;
    const char* loads;  // "" for no load
};

class AddressToUrlTest : public ::testing::TestWithParam<AddressCase> {};

// The result is compared through QUrl::toString(), so a case with nothing to load expects that
// string to be empty.
TEST_P(AddressToUrlTest, LoadsWhatABrowserAddressBarWould) {
    const AddressCase& c = GetParam();
    EXPECT_EQ(AddressToUrl(QString::fromUtf8(c.typed)).toString(), QString::fromUtf8(c.loads));
}

// The lambda names each generated test after AddressCase::name, so every name must be unique and
// valid as a gtest name, without spaces.
INSTANTIATE_TEST_SUITE_P(
    Addresses, AddressToUrlTest,
    ::testing::Values(AddressCase{"FullAddress", "http://bbs.example.com/forum.php?mod=1",
                                  "http://bbs.example.com/forum.php?mod=1"},
                      AddressCase{"HostOnly", "bbs.example.com", "http://bbs.example.com"},
                      AddressCase{"HostAndPath", "bbs.example.com/home.php",
                                  "http://bbs.example.com/home.php"},
                      AddressCase{"Https", "https://bbs.example.com", "https://bbs.example.com"},
                      AddressCase{"IpAndPort", "127.0.0.1:8080/x", "http://127.0.0.1:8080/x"},
                      AddressCase{"FullAddressInBlanks", "  http://bbs.example.com/  ",
                                  "http://bbs.example.com/"},
                      // Text outside ASCII stays the same characters (sent UTF-8, percent-encoded).
                      AddressCase{"ChineseQuery", "http://bbs.example.com/search?q=签到",
                                  "http://bbs.example.com/search?q=签到"},
                      // Nothing to load.
                      AddressCase{"Empty", "", ""}, AddressCase{"Blanks", "   ", ""},
                      AddressCase{"Tab", "\t", ""}, AddressCase{"IdeographicSpace", "\u3000", ""}),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return std::string(info.param.name); });

TEST(ParseHeaderText, TakesNameAndValueOfTheOneHeader) {
    const auto headers =
        ParseHeaderText("Content-Type: application/x-www-form-urlencoded;charset=utf-8");
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers[0].first, "Content-Type");
    EXPECT_EQ(headers[0].second, "application/x-www-form-urlencoded;charset=utf-8");
}

TEST(ParseHeaderText, ReadsEveryLineAndSkipsLinesWithoutAName) {
    // Six lines with mixed CR LF and bare LF endings: ": no name" has an empty name, "no colon"
    // has no colon, and the blank line is empty. That leaves A, B and C. The space after "A:" is
    // trimmed, and "C:" keeps an empty value.
    const auto headers = ParseHeaderText("A: 1\r\n: no name\r\nno colon\r\nB:2:3\n\r\nC:\r\n");
    ASSERT_EQ(headers.size(), 3);
    EXPECT_EQ(headers[0], (QPair<QByteArray, QByteArray>("A", "1")));
    // Only the first colon separates; the rest belongs to the value.
    EXPECT_EQ(headers[1], (QPair<QByteArray, QByteArray>("B", "2:3")));
    EXPECT_EQ(headers[2], (QPair<QByteArray, QByteArray>("C", "")));
}

TEST(ParseHeaderText, EmptyTextGivesNoHeader) { EXPECT_TRUE(ParseHeaderText("").isEmpty()); }

}  // namespace
}  // namespace lumtrell
