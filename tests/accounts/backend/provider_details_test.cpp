/*
 * Tests how loosely typed provider data is turned into one ordered map, and how single values are
 * read back from such a map. The normalising tests cover a full input, the defaults, the
 * precedence between rival keys and the inputs that yield nothing. The later tests call the
 * smaller readers directly, with blank, null and wrongly typed values beside good ones. Many
 * results are compared as dumped text, which checks the order of keys as well as their values.
 */
#include <gtest/gtest.h>

#include "accounts/backend/provider_details.h"

namespace torvane {
namespace {

// EXPECT records a bad text but does not stop the test; the caller then goes on with a
// default-constructed Json.
Json parse(const char* text) {
  auto json = parseJson(QString::fromUtf8(text));
  EXPECT_TRUE(json) << text;
  return json.value_or(Json());
}

TEST(NormalizeProviderDetails, BuildsTheOrderedMapFromLooselyTypedData) {
  // Blank and null entries vanish from the hosts and links, and the number 42 turns into text. An
  // empty colour counts as missing, so "dark" yields #000000. The notifications object becomes a
  // list of its object values, which drops "n2", and the blank expire leaves no key.
  const Json data = parse(R"({
    "name": "  Demo TV ",
    "hosts": {"main": " http://a.example:8080 ", "blank": "  ", "num": 42, "nul": null},
    "colors": {"theme": "#112233", "Label": "#445566", "dark": ""},
    "ads": {"top": {"ImageLink": "https://img/1.png"}, "bad": "x"},
    "links": {"site": " https://demo.example ", "none": ""},
    "icon": " https://demo.example/icon.png ",
    "Offers": {"o1": "Offer 1"},
    "information": {"adminUser": " admin ", "adminPassword": "dummy-secret", "isClosed": 0},
    "allowDownload": "no",
    "allowDns": 1,
    "androidPlayer": "vlc",
    "userAgent": " Agent/1 ",
    "notifications": {"n1": {"text": "hello"}, "n2": "dropped"},
    "expire": "  "
  })");
  const auto details = normalizeProviderDetails(data, QStringLiteral("  CODE1 "));
  ASSERT_TRUE(details);
  // The output key is spelled "Lable" although the input says "Label". One allowDownload value
  // feeds two places: "no" is kept as text in Information and becomes false at the top level. The
  // 1 in allowDns comes out as can_select_dns "yes".
  EXPECT_EQ(
      dumpJson(*details),
      R"({"Ads":{"top":{"ImageLink":"https://img/1.png","Link":""}},)"
      R"("Hosts":{"main":"http://a.example:8080","num":"42"},"hosts":{"main":"http://a.example:8080","num":"42"},)"
      R"("Colors":{"Dark":"#000000","Theme":"#112233","Lable":"#445566","Bright":"#FFFFFF"},)"
      R"("colors":{"Dark":"#000000","Theme":"#112233","Lable":"#445566","Bright":"#FFFFFF"},)"
      R"("Links":{"site":"https://demo.example"},"Icon":"https://demo.example/icon.png","Offers":{"o1":"Offer 1"},)"
      R"("Information":{"adminUser":"admin","isClosed":"0","isCode":"","Download":"no",)"
      R"("adminPassword":"dummy-secret","can_select_dns":"yes","user_agent":"Agent/1"},)"
      R"("allowDownload":false,"Name":"Demo TV","name":"Demo TV","DefaultAndroidPlayer":"vlc","code":"CODE1",)"
      R"("notifications":[{"text":"hello"}]})");
}

TEST(NormalizeProviderDetails, DefaultsAndPrecedence) {
  // Hosts alone are enough. Missing colours, name and download permission get defaults, while the
  // player and expiry keys are left out instead of being set empty.
  const auto minimal = normalizeProviderDetails(parse(R"({"Hosts":{"a":"http://a.example"}})"), "c");
  ASSERT_TRUE(minimal);
  EXPECT_EQ(dumpJson((*minimal)["Colors"]),
            R"({"Dark":"#000000","Theme":"#BED862","Lable":"#FFFFFF","Bright":"#FFFFFF"})");
  EXPECT_EQ((*minimal)["Name"], "Torvane");
  EXPECT_EQ((*minimal)["allowDownload"], true);
  EXPECT_EQ(dumpJson((*minimal)["Information"]),
            R"({"adminUser":"","isClosed":"","isCode":"","Download":"yes","adminPassword":""})");
  EXPECT_FALSE(minimal->contains("DefaultAndroidPlayer"));
  EXPECT_FALSE(minimal->contains("expire"));
  EXPECT_EQ(dumpJson((*minimal)["notifications"]), "[]");

  // Hosts beats hosts, and a blank Name gives way to name. allowDownloadAndroid "yes" overrides
  // allowDownload false, and the "no" already inside Information beats the top-level allowDns.
  // Download keeps its trimmed text "maybe" even though allowDownload is true.
  const auto precedence = normalizeProviderDetails(parse(R"({
      "Hosts": {"a": "http://upper.example"}, "hosts": {"a": "http://lower.example"},
      "Name": " ", "name": "Lower", "allowDownloadAndroid": "yes", "allowDownload": false,
      "Information": {"Download": " maybe ", "can_select_dns": "no", "user_agent": "info-agent"},
      "allowDns": true, "config": {"user_agent": "  "}, "userAgent": "top-agent",
      "DefaultAndroidPlayer": "", "defaultVideoPlayer": "mx", "expire": 1735689600,
      "notifications": [{"a": 1}, 2, {"b": 2}]})"),
                                                   "c");
  ASSERT_TRUE(precedence);
  EXPECT_EQ((*precedence)["Hosts"]["a"], "http://upper.example");
  EXPECT_EQ((*precedence)["Name"], "Lower");
  EXPECT_EQ((*precedence)["allowDownload"], true);
  EXPECT_EQ((*precedence)["Information"]["Download"], "maybe");
  EXPECT_EQ((*precedence)["Information"]["can_select_dns"], "no");
  // The first user agent given at all wins, so a blank config value leaves none.
  EXPECT_FALSE((*precedence)["Information"].contains("user_agent"));
  // For the player an empty value is passed over and the next key is tried, unlike the user agent
  // above.
  EXPECT_EQ((*precedence)["DefaultAndroidPlayer"], "mx");
  EXPECT_EQ((*precedence)["expire"], "1735689600");
  EXPECT_EQ(dumpJson((*precedence)["notifications"]), R"([{"a":1},{"b":2}])");

  // Without one usable host there are no details at all: blank or null hosts, an array in place of
  // the map, no hosts key, or a document that is not an object.
  for (const char* noHosts :
       {R"({"Hosts":{"a":" ","b":null}})", R"({"Hosts":[]})", R"({"name":"x"})", R"([1])"}) {
    EXPECT_FALSE(normalizeProviderDetails(parse(noHosts), "c")) << noHosts;
  }
}

TEST(ValueReaders, ParseLenientBool) {
  // Any number but zero is true, so -3 and 0.5 are true and 0.0 is false. Strings are trimmed and
  // compared without case. The {} rows expect an empty optional, which lets a caller tell an
  // unknown value from false.
  const std::pair<const char*, std::optional<bool>> cases[] = {
      {"true", true},       {"false", false},  {"1", true},          {"-3", true},      {"0.5", true},
      {"0", false},         {"0.0", false},    {"\" TRUE \"", true}, {"\"Yes\"", true}, {"\"1\"", true},
      {"\"false\"", false}, {"\"NO\"", false}, {"\"0\"", false},     {"\"maybe\"", {}}, {"\"\"", {}},
      {"null", {}},         {"[true]", {}},    {"{}", {}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parseLenientBool(parse(text)), expected) << text;
}

TEST(ValueReaders, TextReadersAndMaps) {
  EXPECT_EQ(nonEmptyStringOrNull(parse("\"  x \"")), QStringLiteral("x"));
  // The text is made from the parsed number, so the trailing zero of 12.50 is lost.
  EXPECT_EQ(nonEmptyStringOrNull(parse("12.50")), QStringLiteral("12.5"));
  EXPECT_EQ(nonEmptyStringOrNull(parse("\" \"")), std::nullopt);
  EXPECT_EQ(nonEmptyStringOrNull(parse("null")), std::nullopt);
  const Json blank = " ", value = 7;
  // A null pointer is skipped just as a blank value is, so the 7 is reached and returned as text.
  EXPECT_EQ(firstNonEmptyString({nullptr, &blank, &value}), QStringLiteral("7"));
  EXPECT_EQ(firstNonEmptyString({&blank}), std::nullopt);
  EXPECT_EQ(asStringKeyedMap(parse("[1]")), std::nullopt);
  // The number 5 becomes text and the absent ImageLink an empty string, while "y" is dropped
  // because its value is not an object.
  EXPECT_EQ(dumpJson(normalizeProviderAds(parse(R"({"x":{"Link":5},"y":[]})"))),
            R"({"x":{"ImageLink":"","Link":"5"}})");
  // Input of the wrong type gives an empty container here, not a failure.
  EXPECT_EQ(dumpJson(normalizeProviderNotifications(parse("\"x\""))), "[]");
  EXPECT_EQ(dumpJson(nonEmptyStringMap(parse("[\"a\"]"))), "{}");
}

TEST(DetailsReaders, HostsNameIconAndBranding) {
  const Json details = parse(R"({"Hosts":{"a":"http://a"},"hosts":{"b":"http://b","c":"http://c"},
                                 "Name":null,"name":"Lower","Logo":"logo.png","Icon":"icon.png"})");
  // The lower-case hosts win in this reader, the reverse of normalizeProviderDetails, which takes
  // Hosts first. The two maps are not merged, so "a" is missing.
  EXPECT_EQ(dumpJson(extractProviderHosts(details)), R"({"b":"http://b","c":"http://c"})");
  EXPECT_EQ(dumpJson(extractProviderHosts(parse(R"({"hosts":"x"})"))), "{}");
  EXPECT_EQ(providerServerName(details), "Lower");
  EXPECT_EQ(providerServerName(parse("{}")), "");
  // Icon wins although Logo comes first in the document, so the reader's own order decides.
  EXPECT_EQ(pickServerIcon(details), "icon.png");
  EXPECT_EQ(pickServerIcon(parse(R"({"image":null,"logo":"l.png"})")), "l.png");

  // A host with a port replaces the colours under both spellings and also sets the two flat colour
  // keys.
  const Json branded = applyDirectUrlBranding(details, QStringLiteral("tv.example:8080"));
  EXPECT_EQ(dumpJson(branded["Colors"]), R"({"Theme":"#FF3008","Dark":"#2A0402"})");
  EXPECT_EQ(branded["colors"], branded["Colors"]);
  EXPECT_EQ(branded["themeColor"], "#FF3008");
  EXPECT_EQ(branded["darkColor"], "#2A0402");
  // A plain code is no address, so the details come back unchanged.
  EXPECT_EQ(applyDirectUrlBranding(details, QStringLiteral("CODE42")), details);
}

TEST(DetailsReaders, ParseHexColorReadsProviderColours) {
  // Six digits get FF as the top byte, so FF3008 gives 0xFFFF3008, while eight digits are used as
  // they are. Three digits are not doubled as in CSS: "FFF" is simply the number 0xFFF, with a
  // zero top byte. A "0x" prefix or a non-hex digit gives no colour.
  const std::pair<std::optional<QString>, std::optional<quint32>> cases[] = {
      {QStringLiteral("#FF3008"), 0xFFFF3008u},   {QStringLiteral(" ff3008 "), 0xFFFF3008u},
      {QStringLiteral("80FF3008"), 0x80FF3008u},  {QStringLiteral("FFF"), 0x00000FFFu},
      {QStringLiteral("0xFF3008"), std::nullopt}, {QStringLiteral("#GG3008"), std::nullopt},
      {QStringLiteral(""), std::nullopt},         {std::nullopt, std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(parseHexColor(text), expected) << text.value_or("<none>").toStdString();
  }
}

TEST(DetailsReaders, ChooseServerDisplayName) {
  struct Case {
    const char* details;
    const char* code;
    // Tried after both names in the details. Blank text counts as no saved name, as the last row
    // shows.
    std::optional<QString> saved;
    const char* address;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"Name":" Demo TV "})", "C1", std::nullopt, "http://tv.example:8080", "Demo TV"},
      {R"({"Name":"C1","name":"Other"})", "C1", std::nullopt, "tv.example", "Other"},
      {R"({"Name":"tv.example","name":"www.x"})", "C1", QStringLiteral("Saved"), "tv.example", "Saved"},
      {R"({"Name":"My server 10.0.0.1"})", "C1", std::nullopt, "tv.example", "Torvane"},
      {R"({"Name":"localhost box"})", "C1", std::nullopt, "", "Torvane"},
      {R"({"Name":"[::1] box"})", "C1", std::nullopt, "", "Torvane"},
      {R"({"Name":"Mr. Smith"})", "C1", std::nullopt, "", "Mr. Smith"},
      {R"({"Name":5,"name":" "})", "C1", QStringLiteral("Saved name"), "", "Saved name"},
      // A saved name that holds the server's host as a whole name is skipped.
      {R"({})", "C1", QStringLiteral("panel/tvhost"), "http://TVHOST:8080", "Torvane"},
      {R"({})", "C1", QStringLiteral("mytvhost"), "http://tvhost:8080", "mytvhost"},
      {R"({})", "C1", QStringLiteral("  "), "x", "Torvane"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chooseServerDisplayName(parse(c.details), QString::fromUtf8(c.code), c.saved,
                                      QString::fromUtf8(c.address)),
              QString::fromUtf8(c.expected))
        << c.details << " / " << c.saved.value_or("<none>").toStdString();
  }
}

}  // namespace
}  // namespace torvane
