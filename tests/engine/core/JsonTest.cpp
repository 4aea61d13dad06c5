/*
 * Checks the json helpers against the behaviour that stored files depend on: member order, the
 * difference between Int and Float, number text, escaping, refusal of bad text, and readers that
 * fall back to defaults. Most tests parse a literal or a fixture, write it or read members from
 * it, and compare the outcome with exact text or values. The tests share no state, only the two
 * helpers at the top.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Json.h"
#include "sys/File.h"

namespace {

using json::Indent;
using json::Value;

// A failed parse is recorded with its reason and a null Value is returned, so the calling test
// runs on instead of throwing here.
Value parseOrFail(std::string_view text) {
    std::string error;
    std::optional<Value> v = json::parse(text, &error);
    EXPECT_TRUE(v.has_value()) << error;
    return v.value_or(Value());
}

// Lists the keys in iteration order, so comparing two lists checks the order as well as the names.
std::vector<std::string> keysOf(const Value& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

TEST(Json, ChartRoundTripKeepsUnknownMembersOrderAndIntVsFloat) {
    const auto text = sys::File::getContent(MIREFANG_SOURCE_DIR "/tests/fixtures/json/chart.json");
    ASSERT_TRUE(text);
    Value chart = parseOrFail(*text);
    // A reference into chart, not a copy: the endTime set through it below is part of what gets
    // written.
    Value& song = chart["song"];
    // Only song's own keys are listed, so changing a member inside a section leaves this list
    // valid for the reloaded tree.
    const std::vector<std::string> order = keysOf(song);
    EXPECT_EQ(order.front(), "song");
    EXPECT_EQ(order[order.size() - 2], "customTool");

    // The kind comes from how the number is spelled in the file, not from whether its value is
    // whole.
    EXPECT_TRUE(song["bpm"].is_number_integer());
    EXPECT_TRUE(song["speed"].is_number_float());
    EXPECT_TRUE(song["notes"][0]["bpm"].is_number_float()); // written "120.0"
    EXPECT_TRUE(song["notes"][0]["lengthInSteps"].is_number_integer());

    // The converter writes the last section's end as infinity; it must come out as null.
    song["notes"][0]["endTime"] = std::numeric_limits<double>::infinity();
    const std::string written = json::write(chart, Indent::text(" "));
    EXPECT_NE(written.find("\"endTime\": null"), std::string::npos);
    EXPECT_NE(written.find("\"speed\": 2.5"), std::string::npos);

    const Value back = parseOrFail(written);
    const Value& song2 = back["song"];
    EXPECT_EQ(keysOf(song2), order);
    EXPECT_EQ(keysOf(song2["customTool"]), keysOf(song["customTool"]));
    EXPECT_TRUE(song2["customTool"]["unset"].is_null());
    EXPECT_TRUE(song2["customTool"]["ratio"].is_number_float());
    EXPECT_EQ(song2["notes"][0]["editorColour"], "#FF8800");
    EXPECT_TRUE(song2["notes"][0]["endTime"].is_null());
    // 2.5 has a fraction, so its text keeps the point and it stays a Float, unlike the section's
    // 120.0 below.
    EXPECT_TRUE(song2["speed"].is_number_float());
    EXPECT_TRUE(song2["bpm"].is_number_integer());
    EXPECT_EQ(song2["notes"][0]["sectionNotes"][1], Value::parse("[150.5, 2, 300, true]"));
    // A whole Float is written without its point, so it reads back as an Int (the chart file format).
    EXPECT_TRUE(song2["notes"][0]["bpm"].is_number_integer());
    EXPECT_EQ(song2["notes"][0]["bpm"], 120);

    // Writing the reloaded tree again gives the same text.
    Value again = back;
    // The losses happen only on the first pass: 120.0 became 120 and infinity became null, and
    // both of those write back as themselves.
    EXPECT_EQ(json::write(again, Indent::text(" ")), written);
}

TEST(Json, ThreeIndentFormsAndCompact) {
    const Value v = Value::parse(R"({"a":1,"b":[true,null,"x"],"c":{},"d":[],"e":{"f":2.5}})");
    // Without an Indent everything goes on one line. That differs from Indent::text(""), which
    // still breaks lines and puts a blank after each colon.
    EXPECT_EQ(json::write(v), R"({"a":1,"b":[true,null,"x"],"c":{},"d":[],"e":{"f":2.5}})");
    // The indent text is repeated once per level, so the elements of b stand behind two blanks.
    // Empty objects and arrays stay closed up as {} and [] in every form.
    EXPECT_EQ(json::write(v, Indent::text(" ")),
              "{\n \"a\": 1,\n \"b\": [\n  true,\n  null,\n  \"x\"\n ],\n \"c\": {},\n \"d\": [],\n"
              " \"e\": {\n  \"f\": 2.5\n }\n}");
    EXPECT_EQ(
        json::write(v, Indent::text("\t")),
        "{\n\t\"a\": 1,\n\t\"b\": [\n\t\ttrue,\n\t\tnull,\n\t\t\"x\"\n\t],\n\t\"c\": {},\n\t\"d\": [],\n"
        "\t\"e\": {\n\t\t\"f\": 2.5\n\t}\n}");
    // The replay layout: one member per line, nothing indented, one blank after each colon.
    EXPECT_EQ(json::write(v, Indent::text("")), "{\n\"a\": 1,\n\"b\": [\ntrue,\nnull,\n\"x\"\n],\n\"c\": "
                                                "{},\n\"d\": [],\n\"e\": {\n\"f\": 2.5\n}\n}");
    EXPECT_EQ(json::write(Value::parse("[]"), Indent::text(" ")), "[]");
    EXPECT_EQ(json::write(Value("solo"), Indent::text(" ")), "\"solo\"");
}

TEST(Json, NumberForms) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // shown is what write gives, with at most 15 significant digits, so 0.1 + 0.2 becomes 0.3.
    // exact is what writeExact gives: enough digits to restore the double, and ".0" after a whole
    // Float that has no exponent, so that 120.0 does not come back as an Int. JSON has no NaN or
    // infinity, so both forms write null for them.
    const struct {
        Value value;
        const char* shown;
        const char* exact;
    } cases[] = {
        {Value(120.0), "120", "120.0"},
        {Value(0.1 + 0.2), "0.3", "0.30000000000000004"},
        {Value(-0.5), "-0.5", "-0.5"},
        {Value(1e20), "1e+20", "1e+20"},
        {Value(1630861451000.0), "1630861451000", "1630861451000.0"},
        {Value(nan), "null", "null"},
        {Value(inf), "null", "null"},
        {Value(-inf), "null", "null"},
        {Value(int64_t{-7}), "-7", "-7"},
        {Value(std::numeric_limits<int64_t>::max()), "9223372036854775807", "9223372036854775807"},
        {Value(std::numeric_limits<uint64_t>::max()), "18446744073709551615", "18446744073709551615"},
        // Where "%.15g" changes form: the text stays printf's.
        {Value(-0.0), "-0", "-0.0"},
        {Value(999999999999999.0), "999999999999999", "999999999999999.0"},
        {Value(1e15), "1e+15", "1e+15"},
        {Value(-123456789012345.0), "-123456789012345", "-123456789012345.0"},
        {Value(1.5e-7), "1.5e-07", "1.5e-07"},
        {Value(1234.5), "1234.5", "1234.5"},
        {Value(2.0 / 3.0), "0.666666666666667", "0.6666666666666666"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json::write(c.value), c.shown);
        EXPECT_EQ(json::writeExact(c.value), c.exact);
    }
    // The exact form reads back as the same kind and the same value.
    for (const double d : {120.0, 0.1 + 0.2, -0.0, 1e-300, 5e-324, 1.7976931348623157e308}) {
        const Value back = parseOrFail(json::writeExact(Value(d)));
        EXPECT_TRUE(back.is_number_float()) << d;
        // This comparison holds for 0.0 and -0.0 alike; the sign of zero is covered by the "-0.0"
        // text in the table above. The last two values are the smallest and largest positive
        // finite doubles.
        EXPECT_EQ(back.get<double>(), d);
    }
}

TEST(Json, StringsAreEscapedAndBadUtf8StillReadsBack) {
    const Value v = Value::array(
        {"quote \" slash \\ newline \n tab \t bell \x07", "héllo ♪", std::string("bad \xff byte")});
    const Value back = parseOrFail(json::write(v));
    EXPECT_EQ(back[0], v[0]);
    EXPECT_EQ(back[1], v[1]);
    // The byte 0xFF cannot occur in UTF-8, so it returns as U+FFFD, the three bytes EF BF BD,
    // while the text around it is kept.
    EXPECT_EQ(back[2], "bad \xEF\xBF\xBD byte");
}

TEST(Json, BadTextGivesAReasonAndNoThrow) {
    // Correctly balanced, so only its nesting depth can make the parser refuse it.
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    // Besides unfinished text, this covers a stray character after a complete object, and 1e999,
    // which is well formed but too large for a double.
    for (const std::string& text :
         {std::string(), std::string("{bad"), std::string("[1,2"), std::string("{\"a\":1}x"),
          std::string("[1e999]"), std::string("nul"), deep}) {
        // Fresh for each text, so a reason left by an earlier failure cannot satisfy the check
        // below.
        std::string error;
        EXPECT_FALSE(json::parse(text, &error).has_value()) << text.substr(0, 20);
        EXPECT_FALSE(error.empty());
    }
    // Brackets inside strings do not count towards the depth.
    EXPECT_TRUE(json::parse("\"" + std::string(2000, '[') + "\"").has_value());
}

TEST(Json, ReadersTreatMissingNullAndWrongKindsAsDefaults) {
    const Value v =
        Value::parse(R"({"i":7,"f":2.75,"neg":-2.75,"t":true,"no":false,"s":"text","n":null,"o":{}})");
    EXPECT_TRUE(json::has(v, "no"));
    // A member that holds null counts as absent, while one that holds false is present.
    EXPECT_FALSE(json::has(v, "n"));
    EXPECT_FALSE(json::has(v, "missing"));
    EXPECT_TRUE(json::get(v, "missing").is_null());
    // Asking a number for a member gives null rather than an exception.
    EXPECT_TRUE(json::get(Value(5), "i").is_null());

    EXPECT_EQ(json::getNumber(v, "i"), 7);
    EXPECT_EQ(json::getNumber(v, "f"), 2.75);
    // Text is not converted: the wrong kind gives the default, which is 0 unless a third argument
    // names another.
    EXPECT_EQ(json::getNumber(v, "s"), 0);
    EXPECT_EQ(json::getNumber(v, "missing", 120), 120);

    EXPECT_EQ(json::getInt(v, "i"), 7);
    EXPECT_EQ(json::getInt(v, "f"), 2);
    // The fraction is cut off towards zero: -2.75 gives -2, where rounding down would give -3.
    EXPECT_EQ(json::getInt(v, "neg"), -2);
    // A bool is not taken for a number, and below getBool likewise does not take 7 for true.
    EXPECT_EQ(json::getInt(v, "t"), 0);
    EXPECT_EQ(json::getInt(v, "n", 9), 9);

    EXPECT_TRUE(json::getBool(v, "t"));
    EXPECT_FALSE(json::getBool(v, "no"));
    EXPECT_FALSE(json::getBool(v, "i"));
    EXPECT_FALSE(json::getBool(v, "missing"));

    EXPECT_EQ(json::getString(v, "s"), "text");
    EXPECT_EQ(json::getString(v, "i"), "");
    EXPECT_EQ(json::getString(v, "missing", "bf"), "bf");
}

TEST(Json, SameValueTellsIntFromFloat) {
    const auto same = [](const char* a, const char* b) {
        return json::sameValue(Value::parse(a), Value::parse(b));
    };
    EXPECT_TRUE(same("1", "1"));
    EXPECT_FALSE(same("1", "1.0"));
    // This is the largest uint64_t, beyond the int64_t range, so it has to be compared as
    // unsigned.
    EXPECT_TRUE(same("18446744073709551615", "18446744073709551615"));
    EXPECT_FALSE(same("[1,2]", "[1,2.0]"));
    // Member order is part of the value here, even though both objects hold the same pairs.
    EXPECT_FALSE(same(R"({"a":1,"b":2})", R"({"b":2,"a":1})"));
    EXPECT_TRUE(same(R"({"a":[{"b":"c"}]})", R"({"a":[{"b":"c"}]})"));
    EXPECT_FALSE(same("false", "null"));
    EXPECT_FALSE(same("0", "false"));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN is unequal to itself under ==, yet two NaN values count as the same here.
    EXPECT_TRUE(json::sameValue(Value(nan), Value(nan)));
}

TEST(Json, ObjectsKeepTheirOrderAndFindEveryMemberThroughEditsAndCopies) {
    // A repeated key keeps its first place and takes the last value, as stored files were read before.
    Value object = parseOrFail(R"({"z": 1, "a": 2.0, "m": "x", "a": 3, "k": null})");
    // The second "a" adds no entry: the key stays between z and m, and its value goes from the
    // Float 2.0 to the Int 3.
    EXPECT_EQ(keysOf(object), (std::vector<std::string>{"z", "a", "m", "k"}));
    EXPECT_TRUE(object["a"].is_number_integer());

    object.erase("z");
    // Added between two erases, one by key and one by iterator, so lookups are tried after members
    // have shifted in both ways. The new key goes to the end.
    object["new"] = 1.5;
    object.erase(object.find("m"));
    EXPECT_EQ(keysOf(object), (std::vector<std::string>{"a", "k", "new"}));
    for (const char* key : {"a", "k", "new"})
        EXPECT_TRUE(object.contains(key)) << key;
    for (const char* key : {"z", "m"})
        EXPECT_FALSE(object.contains(key)) << key;
    EXPECT_EQ(json::getInt(object, "a"), 3);
    EXPECT_TRUE(object["new"].is_number_float());

    // A copy owns its members: changing a and erasing k in it must leave object as it was.
    Value copy = object;
    copy["a"] = "changed";
    copy.erase("k");
    EXPECT_EQ(json::getInt(object, "a"), 3);
    EXPECT_TRUE(object.contains("k"));
    EXPECT_EQ(keysOf(copy), (std::vector<std::string>{"a", "new"}));
    EXPECT_EQ(json::write(copy), R"({"a":"changed","new":1.5})");

    // Many members: each is found where it was put, and erasing from the front keeps the rest in order.
    Value many = Value::object();
    for (int i = 0; i < 5000; ++i)
        many["k" + std::to_string(i)] = i;
    // Removes k0, k2 and so on up to k4998, which leaves the 2500 odd keys.
    for (int i = 0; i < 5000; i += 2)
        many.erase("k" + std::to_string(i));
    ASSERT_EQ(many.size(), 2500u);
    // The survivors run k1, k3, k5 up to k4999, hence the start at 1 and the step of 2.
    int expected = 1;
    for (const auto& item : many.items()) {
        EXPECT_EQ(item.key(), "k" + std::to_string(expected));
        // Looked up by key rather than read from item, so the lookup has to agree with the
        // iteration.
        EXPECT_EQ(json::getInt(many, item.key()), expected);
        expected += 2;
    }
}

} // namespace
