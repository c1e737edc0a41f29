// The feedback mail, analytics events, the connectivity test and the key/value list.
#include <gtest/gtest.h>

#include "device/AppExtension.h"
#include "device/ArrayWrapper.h"
#include "device/InternetConnection.h"
#include "device/LogEvent.h"
#include "device/Mail.h"
#include "platform/device.h"
#include "platform/headless/harness.h"
#include "platform/localization.h"
#include "platform/web.h"

using namespace engine;

namespace {
// The part of a mailto link after `key=`, up to the next "&".
std::string QueryValue(const std::string& link, const std::string& key) {
  auto at = link.find(key + "=");
  // Differs from an empty value, so a missing key shows up in the failure message.
  if (at == std::string::npos) return "<none>";
  at += key.size() + 1;
  // Without a further "&" find gives npos, and npos - at is still a huge count, which substr cuts
  // to the end of the string.
  return link.substr(at, link.find('&', at) - at);
}

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() + 0 + 1) {
      // The two digits after the percent sign are hexadecimal: "%20" is 32, a space.
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      // Together with the ++i of the loop this passes all three characters of the escape.
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}
}  // namespace

// The text holds the characters that divide a link, "=", "&" and "?", along with braces. If one
// reached the link unescaped, the body would be cut short or its pieces dropped, so the test
// decodes the body and compares it.
TEST(FeedbackMail, TranslationsWithQueryCharactersReachTheMailClientWhole) {
  Harness game;
  const std::string tricky = "a=b&c?d {0} } {";
  // Replaces the two translations before Send composes the mail from them.
  LocalizationManager::Sources()[0]->Merge("English",
                                           {{"dontRemove", tricky}, {"enterMessage", "Say = & ?"}});
  Mail::Send();
  auto urls = game.urls();
  // An assertion, because the next line reads the first entry.
  ASSERT_EQ(urls.size(), 1u);
  const std::string& link = urls[0];
  EXPECT_EQ(link.rfind("mailto:support@example.com?subject=About%20ShadowMatch&body=", 0), 0u)
      << link;
  EXPECT_EQ(link.find(' '), std::string::npos);
  const std::string body = Unescape(QueryValue(link, "body"));
  // The rule of 39 hyphens stands before the introduction and again before the closing question.
  const std::string hyphens(39, '-');
  EXPECT_EQ(body.rfind("\n" + hyphens + "\n" + tricky + "\nappName:ShadowMatch\nPlatform:", 0), 0u)
      << body;
  EXPECT_NE(body.find("\nBundleVersion:1\n"), std::string::npos);
  EXPECT_NE(body.find("\nMemorySize:" + std::to_string(Device::systemMemorySize()) + "\n"),
            std::string::npos);
  EXPECT_TRUE(body.ends_with("\n" + hyphens + "\nSay = & ?:\n")) << body;
}

TEST(FeedbackMail, SmartEscapeKeepsWellFormedPiecesOnly) {
  struct Case {
    const char* url;
    const char* escaped;
  } cases[] = {
      {"mailto:x@y.z", "mailto:x@y.z"},
      {"mailto:x@y.z?subject=About Zoo&body=hi there",
       "mailto:x@y.z?subject=About%20Zoo&body=hi%20there"},
      {"mailto:x@y.z?subject=a=b&body=ok", "mailto:x@y.z?body=ok"},    // two "=": dropped whole
      {"mailto:x@y.z?body=one&two=2", "mailto:x@y.z?body=one&two=2"},  // after "&": its own piece
      {"mailto:x@y.z?body=why?because", "mailto:x@y.z?body=why"},      // cut at the second "?"
      {"mailto:x@y.z?subject=s&body=a&b", "mailto:x@y.z?subject=s&body=a&"},  // ends with "&"
  };
  // The link is split at "?" and "&" and each piece judged by itself. In the last case "b" has no
  // "=" and is dropped, but the "&" before it has already been written and stays.
  for (auto& c : cases) EXPECT_EQ(Mail::SmartEscapeURL(c.url), c.escaped) << c.url;
}

// The second value for "k" replaces the first, and the number 2 comes out as the string "2".
TEST(AnalyticsEvents, ParametersReplaceAndBareEventsHaveNone) {
  Harness game;
  LogEvent::Create("x").Param("k", 1).Param("k", 2).Send();
  LogEvent::Create("clickMoreGame").Send();
  // Sends what is waiting before the list is read.
  LogEvent::FlushEvents();
  auto lines = game.analytics();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "x");
  EXPECT_EQ(lines[0]["params"], nlohmann::json({{"k", "2"}}));
  EXPECT_EQ(lines[1]["event"], "clickMoreGame");
  // Missing and empty parameters both count as none.
  EXPECT_TRUE(!lines[1].contains("params") || lines[1]["params"].empty());
}

// A positive answer from IsExist calls the waiters in the order they were added, and they stay
// registered. Two calls give 1, 2, 1, 2; after the second waiter is removed a third call adds a
// single 1, five in all.
TEST(Connectivity, WaitersWakeOnlyWithANetworkAndMayAskAgain) {
  Harness game;
  std::vector<int> woke;
  InternetConnection::AddOnInternetExist([&] { woke.push_back(1); });
  auto second = InternetConnection::AddOnInternetExist([&] {
    woke.push_back(2);
    // The nested question must be answered without calling the waiters again, or this one would
    // call itself without end.
    EXPECT_TRUE(InternetConnection::IsExist());  // asks again from inside: no endless round
  });
  Network::Simulate(NetworkReachability::NotReachable);
  EXPECT_FALSE(InternetConnection::IsExist());
  EXPECT_TRUE(woke.empty());
  Network::Simulate(NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_TRUE(InternetConnection::IsExist());
  EXPECT_TRUE(InternetConnection::IsExist());
  EXPECT_EQ(woke, (std::vector<int>{1, 2, 1, 2}));
  InternetConnection::RemoveOnInternetExist(second);
  InternetConnection::IsExist();
  EXPECT_EQ(woke.size(), 5u);
  EXPECT_EQ(AppExtension::identifier(), Device::applicationIdentifier());
}

TEST(KeyValueList, RoundTripJoinAndBadText) {
  Harness game;
  std::vector<Item> items{{"a", "1"}, {"b", "x\"y"}};
  const auto text = ArrayWrapper::ToJson(items);
  // The list sits under "_item" and a quotation mark inside a value is escaped; the same text is
  // read back below.
  EXPECT_EQ(text, R"({"_item":[{"Key":"a","Value":"1"},{"Key":"b","Value":"x\"y"}]})");
  EXPECT_EQ(ArrayWrapper::FromJson(text), items);
  EXPECT_TRUE(ArrayWrapper::FromJson("").empty());
  // Four kinds of bad text: cut off, a list at the top, a number in place of the list, and an
  // entry that is not an object.
  for (const char* bad : {"{", "[1,2]", R"({"_item":5})", R"({"_item":[1]})"})
    EXPECT_TRUE(ArrayWrapper::FromJson(bad).empty()) << bad;
  EXPECT_EQ(ArrayWrapper::Join(items, {{"c", "3"}}).back(), Item("c", "3"));
  EXPECT_EQ(ArrayWrapper::Join(items, {{"c", "3"}}).size(), 3u);
  long errors = 0;
  // Each match adds one. Four errors for four bad texts means that the empty string above counts
  // as an empty list and reports nothing.
  for (auto& l : game.logLines()) errors += l.find("ArrayWrapper: not a list") != std::string::npos;
  EXPECT_EQ(errors, 4);
}
