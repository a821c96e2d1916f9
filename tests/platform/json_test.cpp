/*
 * Checks the JSON helpers through their results: the plain text given for a value, what the parser
 * accepts and refuses, which kind a number gets, member order and lookup, and how bytes that are
 * not UTF-8 are dumped. Most tests send text through parseJson and compare the outcome with
 * jsonText or a dump, while the others build Json values directly. Table rows are printed with a
 * failure, so the input at fault can be told from the output. Parsing, text and dump rules lean on
 * one another here, so a change to one of them can fail tests named after another.
 */
#include "platform/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace torvane {
namespace {

// Integers keep every digit over the signed and unsigned 64-bit ranges, while reals lose a zero
// fraction and are never written with an exponent. A real first passes through a double:
// 9007199254740993.0 is 2^53 + 1, which a double cannot hold, so it rounds to the even neighbour
// and prints as 9007199254740992.
TEST(JsonText, TextFormOfEveryKindOfValue) {
  const struct {
    const char* json;
    // Empty only for JSON null, which must stay distinct from the empty string that "\"\"" gives.
    std::optional<QString> text;
  } cases[] = {
      {"0", "0"},
      {"-42", "-42"},
      {"9223372036854775807", "9223372036854775807"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"18446744073709551615", "18446744073709551615"},
      {"1735689600.0", "1735689600"},
      {"1.7356896e9", "1735689600"},
      {"8.0", "8"},
      {"1.5", "1.5"},
      {"0.1", "0.1"},
      {"-0.0", "0"},
      {"-2.25", "-2.25"},
      {"123456.789", "123456.789"},
      {"1e21", "1000000000000000000000"},
      {"1.5e25", "15000000000000000000000000"},
      {"1e-7", "0.0000001"},
      {"-1.25e-5", "-0.0000125"},
      {"9007199254740993.0", "9007199254740992"},
      {"true", "true"},
      {"false", "false"},
      {"null", std::nullopt},
      {"\"text\"", "text"},
      {"\"\"", ""},
      {"\"Grüße 😀\"", "Grüße 😀"},
      {"\"12\"", "12"},
      {"{\"b\":[1,2.5,{\"a\":null}],\"a\":\"x\"}", "{\"b\":[1,2.5,{\"a\":null}],\"a\":\"x\"}"},
      {"[]", "[]"},
  };
  for (const auto& c : cases) {
    const auto value = parseJson(QByteArray(c.json));
    ASSERT_TRUE(value) << c.json;
    EXPECT_EQ(jsonText(*value), c.text) << c.json;
  }
}

// These values are built directly because JSON has no notation for them, so no parsed text could
// supply them.
TEST(JsonText, NonFiniteRealsHaveNoText) {
  EXPECT_FALSE(jsonText(Json(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_FALSE(jsonText(Json(std::numeric_limits<double>::infinity())));
  EXPECT_FALSE(jsonText(Json(-std::numeric_limits<double>::infinity())));
}

TEST(JsonText, RealsRoundTripThroughTheirText) {
  // The set reaches both ends of the double range. 5e-324 is the smallest positive double, so its
  // text without an exponent needs more than 300 zeros after the point.
  for (double value : {0.1, 1.0 / 3.0, 2.0 / 3.0 * 1e-10, 123456789.123, 5e-324, 1.7976931348623157e308,
                       -4.35e18, 0.000123}) {
    const auto text = jsonText(Json(value));
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->contains(QLatin1Char('e'))) << text->toStdString();
    bool ok = false;
    // Exact equality is intended: the text must carry enough digits to lead back to the same
    // double, not to a close one.
    EXPECT_EQ(text->toDouble(&ok), value) << text->toStdString();
    EXPECT_TRUE(ok);
  }
}

TEST(JsonText, MembersOfObjects) {
  const Json object = *parseJson(QByteArray(R"({"id": 7, "name": null, "rating": 7.25})"));
  EXPECT_EQ(jsonText(object, "id"), QStringLiteral("7"));
  EXPECT_EQ(jsonText(object, "rating"), QStringLiteral("7.25"));
  // A null member, a missing member and a value that is not an object all give the same answer, so
  // callers cannot tell them apart by this function.
  EXPECT_FALSE(jsonText(object, "name"));
  EXPECT_FALSE(jsonText(object, "missing"));
  EXPECT_FALSE(jsonText(Json::array({1}), "id"));
  // QString compares a null and an empty string as equal, so this fixes the content and not which
  // of the two comes back.
  EXPECT_EQ(jsonTextOrEmpty(object, "missing"), QString());
  EXPECT_EQ(jsonTextOrEmpty(object, "id"), QStringLiteral("7"));
}

TEST(JsonParse, MalformedTextGivesNothing) {
  // Beside broken syntax, the rows cover text that starts well and then goes on: "1 2" and "{} []"
  // each begin with a complete value, and the rest must still make the parse fail. Others are well
  // formed but hold bytes or numbers that cannot be represented.
  const QByteArray cases[] = {
      "",
      "   ",
      "{",
      "[1,]",
      "{\"a\":}",
      "nul",
      "\"unterminated",
      "{\"a\":1}}",
      "[1 2]",
      "\"\xff\xfe\"",
      "{'a': 1}",
      "NaN",
      "01",
      "1 2",
      "\"a\" \"b\"",
      "{} []",
      "-",
      "1.",
      "1e+",
      "1e400",  // beyond the range of a double
      "{\"a\" 1}",
      "\"a\x01b\"",                                       // a control character inside a string
      "\"\\ud800\"",                                      // half a surrogate pair
      QByteArray(100000, '[') + QByteArray(100000, ']'),  // nesting deep enough to exhaust the stack
  };
  for (const QByteArray& text : cases) {
    // The nesting row is 200000 bytes long, so the message shows just its start.
    EXPECT_FALSE(parseJson(text)) << text.left(20).toStdString();
  }
  // The QString overload has to refuse broken text in the same way as the byte overload.
  EXPECT_FALSE(parseJson(QStringLiteral("{\"a\":")));
}

TEST(JsonParse, KeepsMemberOrderAndScalarsAtTopLevel) {
  const auto value = parseJson(QStringLiteral(R"({"z":1,"a":{"y":true,"b":"ü"}})"));
  ASSERT_TRUE(value);
  // A container sorted by key would print "a" before "z" here.
  EXPECT_EQ(dumpJson(*value), QStringLiteral(R"({"z":1,"a":{"y":true,"b":"ü"}})"));
  EXPECT_EQ(parseJson(QByteArray("42")), Json(42));
  EXPECT_TRUE(parseJson(QByteArray(200, '[') + QByteArray(200, ']'))) << "ordinary nesting is fine";
}

// An integer literal is unsigned without a minus sign and signed with one, and becomes a double
// once it leaves 64 bits. 18446744073709551616 is 2^64, one above the largest unsigned value, and
// -9223372036854775809 is one below the smallest signed value. A fraction or exponent makes a
// double even when the value is whole, as with 1E2.
TEST(JsonParse, NumbersKeepTheirKinds) {
  const struct {
    const char* json;
    Json::value_t kind;
    const char* dumped;
  } cases[] = {
      {"12", Json::value_t::number_unsigned, "12"},
      {"-12", Json::value_t::number_integer, "-12"},
      {"-0", Json::value_t::number_integer, "0"},
      {"18446744073709551615", Json::value_t::number_unsigned, "18446744073709551615"},
      {"18446744073709551616", Json::value_t::number_float, "1.8446744073709552e+19"},
      {"-9223372036854775809", Json::value_t::number_float, "-9.223372036854776e+18"},
      {"1.5", Json::value_t::number_float, "1.5"},
      {"1E2", Json::value_t::number_float, "100.0"},
      {"-0.0", Json::value_t::number_float, "-0.0"},
      {"1e-400", Json::value_t::number_float, "0.0"},  // too small for a double: zero
  };
  for (const auto& c : cases) {
    // Each number is parsed both alone and inside an array, because in one case the end of the
    // text ends it and in the other a bracket does.
    for (const QByteArray& text : {QByteArray(c.json), QByteArray("[" + QByteArray(c.json) + "]")}) {
      const auto value = parseJson(text);
      ASSERT_TRUE(value) << text.toStdString();
      const Json& number = value->is_array() ? value->at(0) : *value;
      EXPECT_EQ(number.type(), c.kind) << text.toStdString();
      EXPECT_EQ(number.dump(), c.dumped) << text.toStdString();
    }
  }
}

TEST(JsonParse, KeyGivenTwiceKeepsItsFirstPlaceAndLastValue) {
  EXPECT_EQ(dumpJson(*parseJson(QByteArray(R"({"a":1,"b":2,"a":{"c":3}})"))), R"({"a":{"c":3},"b":2})");
  // The same past the size where members are found through the index.
  QByteArray text = "{";
  // The 100 writes go round 40 keys. k0 is written at 0, 40 and 80 and so ends as 80; k39 is
  // written at 39 and 79, since 119 is never reached.
  for (int i = 0; i < 100; ++i)
    text += QByteArray("\"k") + QByteArray::number(i % 40) + "\":" + QByteArray::number(i) + ",";
  // The loop leaves a trailing comma, which needs one more member after it. With the 40 keys this
  // makes 41.
  text += "\"end\":true}";
  const auto value = parseJson(text);
  ASSERT_TRUE(value);
  ASSERT_EQ(value->size(), 41u);
  EXPECT_EQ(value->begin().key(), "k0");
  EXPECT_EQ((*value)["k0"], 80);
  EXPECT_EQ((*value)["k39"], 79);
  EXPECT_EQ(std::prev(value->end()).key(), "end");
  // A BOM before the text is not part of it.
  EXPECT_EQ(parseJson(QByteArray("\xEF\xBB\xBF{\"a\":1}")), Json({{"a", 1}}));
}

TEST(JsonObject, LargeObjectsFindEveryMemberAfterChanges) {
  Json object = Json::object();
  for (int i = 0; i < 200; ++i) object["m" + std::to_string(i)] = i;
  // Erasing shifts the members after it: every one must still be found where it now is.
  for (int i = 0; i < 200; i += 3) object.erase("m" + std::to_string(i));
  object["m0"] = "back";  // appended at the end
  for (int i = 0; i < 200; ++i) {
    const std::string key = "m" + std::to_string(i);
    // m0 was erased as a multiple of 3 and then added again, so it is the one multiple of 3 that
    // must be found.
    if (i == 0) {
      EXPECT_EQ(object.at(key), "back");
    } else if (i % 3 == 0) {
      EXPECT_FALSE(object.contains(key)) << key;
    } else {
      ASSERT_TRUE(object.contains(key)) << key;
      EXPECT_EQ(object.at(key), i);
    }
  }
  EXPECT_EQ(std::prev(object.end()).key(), "m0");
  // Copies and moves find their members too, and keep the text.
  const Json copy = object;
  // A copy is made first so that the move empties this one and `object` can still serve for
  // comparison below.
  Json moved = Json(object);
  const Json taken = std::move(moved);
  for (const Json* each : {&copy, &taken}) {
    EXPECT_EQ(each->at("m199"), 199);
    EXPECT_EQ(dumpJsonUtf8(*each), dumpJsonUtf8(object));
  }
  // m1 was present until now, so finding it afterwards would mean that the lookup had outlived the
  // members.
  object.clear();
  EXPECT_FALSE(object.contains("m1"));
  object["m1"] = 1;
  EXPECT_EQ(object.size(), 1u);
}

TEST(JsonDump, InvalidUtf8IsReplacedNotThrown) {
  // The literal is split because a hex escape takes in every hex digit after it, and "b" is one.
  // The byte 0xff never occurs in UTF-8; the dump puts EF BF BD, the encoding of U+FFFD, in its
  // place.
  const Json value = {{"name", std::string("a\xff"
                                           "b")}};
  QByteArray text;
  EXPECT_NO_THROW(text = dumpJsonUtf8(value));
  EXPECT_EQ(text, QByteArray("{\"name\":\"a\xef\xbf\xbd"
                             "b\"}"));
  EXPECT_NO_THROW(jsonText(value));
}

TEST(JsonStrings, Utf8Conversions) {
  const QString text = QStringLiteral("Grüße 😀");
  EXPECT_EQ(toQString(toStdString(text)), text);
  // The bytes are spelled out because a round trip alone would also pass if both directions shared
  // the same mistake.
  EXPECT_EQ(toStdString(text), std::string("Gr\xc3\xbc\xc3\x9f"
                                           "e \xf0\x9f\x98\x80"));
}

}  // namespace
}  // namespace torvane
