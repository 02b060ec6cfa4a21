/*
 * Tests the field lookup over page snapshots. FindNamedElement picks the element for a variable
 * and ReadElementValue reads it; FindFieldValue joins the two and gives an empty string when
 * nothing is found. The search runs through by-name elements, then inputs of kind submit, button
 * or reset, then button elements, each across the page and its frames depth-first. An exact name
 * anywhere beats an ASCII-case match, and a meta's content counts only when no element has the
 * name. LookupName derives the name that is searched for, and PageSnapshotFromJson builds
 * snapshots from the page script's JSON, reading wrong types as absent.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <ostream>

#include "signin/PageLookup.h"

// Lets gtest print QString operands as quoted text when an EXPECT_EQ on them fails, instead of as
// raw bytes.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace lumtrell {
namespace {

// By-name elements get type "hidden" unless a case needs another: the by-name step takes
// any kind of element.
ElementSnapshot Named(const QString& name, const QString& value, const QString& id = {}) {
    // Fields go in the order name, id, type, value, valueAttribute; the empty attribute keeps
    // ReadElementValue on the value given here.
    return ElementSnapshot{name, id, "hidden", value, {}};
}

// Used for inputs and buttons, where the kind decides whether the element qualifies; it has no id,
// so it can never match by id.
ElementSnapshot Typed(const QString& type, const QString& name, const QString& value) {
    return ElementSnapshot{name, {}, type, value, {}};
}

// Each of these builders fills a single list of an otherwise empty document, so a case shows
// exactly which step finds its element.
DocumentSnapshot ByName(QList<ElementSnapshot> elements) {
    DocumentSnapshot document;
    document.byName = std::move(elements);
    return document;
}

DocumentSnapshot Inputs(QList<ElementSnapshot> elements) {
    DocumentSnapshot document;
    document.inputs = std::move(elements);
    return document;
}

DocumentSnapshot Buttons(QList<ElementSnapshot> elements) {
    DocumentSnapshot document;
    document.buttons = std::move(elements);
    return document;
}

// Takes the document by value and attaches the frames, so calls can nest to build frames within
// frames.
DocumentSnapshot WithFrames(DocumentSnapshot document, std::vector<DocumentSnapshot> frames) {
    document.frames = std::move(frames);
    return document;
}

// One lookup case; a nullopt value means no element may be found at all, which differs from
// finding one with an empty value.
struct LookupCase {
    const char* what;
    PageSnapshot page;
    QString variable;
    std::optional<QString> value;  // nullopt: no element is found
};

// Checks every case twice: FindNamedElement must agree on whether anything is found, and
// FindFieldValue must give the same text, or an empty string for nullopt. Only the pointer check
// tells a missing element from one with an empty value.
void ExpectLookups(const std::vector<LookupCase>& cases) {
    for (const LookupCase& c : cases) {
        const ElementSnapshot* found = FindNamedElement(c.page, c.variable);
        if (c.value) {
            EXPECT_NE(found, nullptr) << c.what;
            EXPECT_EQ(ReadElementValue(found), *c.value) << c.what;
        } else {
            EXPECT_EQ(found, nullptr) << c.what;
        }
        EXPECT_EQ(FindFieldValue(c.page, c.variable), c.value.value_or(QString())) << c.what;
    }
}

// By-name rules as the cases show them: with one entry, a match on its name or its id is enough;
// with two or more, the first exact name wins, then an entry whose id matches. Names in this step
// are not trimmed.
TEST(PageLookupTest, ByNameStepTakesAnyElementAndPrefersAnExactName) {
    ExpectLookups({
        {"a hidden input named like the variable", ByName({Named("formhash", "ab12")}), "formhash",
         "ab12"},
        {"two exact names: the first wins",
         ByName({Named("formhash", "first"), Named("formhash", "second")}), "formhash", "first"},
        {"with two or more, an exact name beats an earlier id",
         ByName({Named("other", "by id", "formhash"), Named("formhash", "by name")}), "formhash",
         "by name"},
        {"with two or more and no exact name, the named item by id",
         ByName({Named("FormHash", "case"), Named("other", "by id", "formhash")}), "formhash",
         "by id"},
        {"a single element reached by its id", ByName({Named("other", "by id", "formhash")}),
         "formhash", "by id"},
        {"a single element whose name and id differ is no candidate",
         ByName({Named("formhash2", "other")}), "formhash", std::nullopt},
        {"the by-name step does not trim names", ByName({Named(" formhash", "blank")}), "formhash",
         std::nullopt},
        {"a text input is found by name", ByName({Typed("text", "user", "me")}), "user", "me"},
    });
}

// In the inputs and buttons lists, only the kinds submit, button and reset qualify, compared
// case-sensitively. Names are trimmed of spaces and ideographic spaces before they are compared.
TEST(PageLookupTest, InputsAndButtonsQualifyByKindAndTrimmedName) {
    ExpectLookups({
        {"submit input", Inputs({Typed("submit", "go", "s")}), "go", "s"},
        {"button input", Inputs({Typed("button", "go", "b")}), "go", "b"},
        {"reset input", Inputs({Typed("reset", "go", "r")}), "go", "r"},
        {"text input is not searched by kind", Inputs({Typed("text", "go", "t")}), "go",
         std::nullopt},
        {"hidden input is not searched by kind", Inputs({Typed("hidden", "go", "h")}), "go",
         std::nullopt},
        {"the kind test is case-sensitive", Inputs({Typed("Submit", "go", "S")}), "go",
         std::nullopt},
        {"an element without a type has no kind", Inputs({Typed("", "go", "e")}), "go",
         std::nullopt},
        {"the first qualifying input wins",
         Inputs({Typed("text", "go", "t"), Typed("submit", "go", "1"), Typed("submit", "go", "2")}),
         "go", "1"},
        {"names are trimmed of spaces and ideographic spaces",
         Inputs({Typed("submit", QStringLiteral("\u3000 go \u3000"), "trimmed")}), "go", "trimmed"},
        {"a trimmed name must still match", Inputs({Typed("submit", "g o", "x")}), "go",
         std::nullopt},
        {"button element", Buttons({Typed("submit", "go", "btn")}), "go", "btn"},
        {"button element of kind menu", Buttons({Typed("menu", "go", "m")}), "go", std::nullopt},
    });
}

// Rule files name fields in any letter case. An element of the exact name wins wherever
// it is on the page; failing that, the first of any ASCII case in the usual search order.
TEST(PageLookupTest, NamesMatchInAnyAsciiCaseAfterExactNames) {
    // Case folding touches only the 26 ASCII letters. Folding by Unicode rules would match the
    // long s, the Kelvin sign or Greek sigma, and the cases below reject all of them. Comparing
    // lengths rejects a longer name, and '@'/'`' and '['/'{' differ only by the case bit, yet they
    // are not letters.
    ExpectLookups({
        {"an upper-case variable finds a lower-case name", ByName({Named("formhash", "ab12")}),
         "FORMHASH", "ab12"},
        {"a mixed-case name", ByName({Named("FormHash", "mixed")}), "formhash", "mixed"},
        {"a single element of another case is found by its name",
         ByName({Named("FORMHASH", "case")}), "formhash", "case"},
        {"an exact name later in the same list wins",
         ByName({Named("FormHash", "case"), Named("formhash", "exact")}), "formhash", "exact"},
        {"an exact name in a frame wins over another case on the page",
         WithFrames(ByName({Named("FORMHASH", "page case")}),
                    {ByName({Named("formhash", "frame exact")})}),
         "formhash", "frame exact"},
        {"an exact button wins over a by-name element of another case",
         [] {
             // A single document holding both kinds, so an exact button must beat a case-folded
             // by-name element that comes earlier in search order.
             DocumentSnapshot d = ByName({Named("Go", "by name, case")});
             d.buttons = {Typed("submit", "go", "exact button")};
             return d;
         }(),
         "go", "exact button"},
        {"an exact id wins over a name of another case",
         ByName({Named("FORMHASH", "case"), Named("other", "by id", "formhash")}), "formhash",
         "by id"},
        {"of several in other cases the first in search order",
         WithFrames(Inputs({Typed("submit", "GO", "page input")}),
                    {ByName({Named("Go", "frame by name")})}),
         "go", "page input"},
        {"inputs of another case qualify by kind and trimmed name",
         Inputs({Typed("text", "GO", "text"), Typed("submit", QStringLiteral("\u3000 Go "), "s")}),
         "go", "s"},
        {"buttons of another case", Buttons({Typed("button", "gO", "b")}), "Go", "b"},
        {"ids are compared exactly", ByName({Named("other", "by id", "FORMHASH")}), "formhash",
         std::nullopt},
        {"ASCII letters fold next to others",
         ByName({Named(QStringLiteral("Form_Hash_Ä1"), "ä kept")}), QStringLiteral("form_hash_Ä1"),
         "ä kept"},
        {"non-ASCII letters are compared exactly", ByName({Named(QStringLiteral("Ä"), "x")}),
         QStringLiteral("ä"), std::nullopt},
        {"Greek capitals are no ASCII", ByName({Named(QStringLiteral("Σ"), "x")}),
         QStringLiteral("σ"), std::nullopt},
        {"the long s is no s", ByName({Named(QStringLiteral("formha\u017Fh"), "x")}), "formhash",
         std::nullopt},
        {"the Kelvin sign is no K", ByName({Named(QStringLiteral("\u212Aey"), "x")}), "key",
         std::nullopt},
        {"full-width letters are no ASCII", ByName({Named(QStringLiteral("ｆormhash"), "x")}),
         "Formhash", std::nullopt},
        {"letters and non-letters: '@' is not '`'", ByName({Named("a@", "x")}), "a`", std::nullopt},
        {"letters and non-letters: '[' is not '{'", ByName({Named("a[", "x")}), "a{", std::nullopt},
        {"a name of another length", ByName({Named("FORMHASHX", "x")}), "formhash", std::nullopt},
    });
}

// Search order: each step runs through the page and all its frames before the next step begins.
// Frames are visited depth-first in list order, so a frame's own frames come before its next
// sibling.
TEST(PageLookupTest, SearchOrderAcrossStepsAndFrames) {
    // The value of each element says where it sits.
    ExpectLookups({
        {"by name before inputs in the same document",
         [] {
             // By-name and inputs in one document, to show that by-name comes first.
             DocumentSnapshot d = ByName({Named("go", "by name")});
             d.inputs = {Typed("submit", "go", "input")};
             return d;
         }(),
         "go", "by name"},
        {"the page's inputs before a frame's by-name element",
         WithFrames(Inputs({Typed("submit", "go", "page input")}),
                    {ByName({Named("go", "frame by name")})}),
         "go", "page input"},
        {"found only in a frame",
         WithFrames(ByName({Named("other", "x")}),
                    {DocumentSnapshot{}, ByName({Named("go", "frame 2")})}),
         "go", "frame 2"},
        {"frames depth-first: a frame's own frame before the next frame",
         WithFrames(DocumentSnapshot{},
                    {WithFrames(DocumentSnapshot{}, {ByName({Named("go", "frame 1.1")})}),
                     ByName({Named("go", "frame 2")})}),
         "go", "frame 1.1"},
        {"inputs of every document before the buttons of the first",
         WithFrames(Buttons({Typed("submit", "go", "page button")}),
                    {Inputs({Typed("submit", "go", "frame input")})}),
         "go", "frame input"},
        {"buttons in document order once inputs found nothing",
         WithFrames(Buttons({Typed("submit", "other", "x")}),
                    {Buttons({Typed("button", "go", "frame button")}),
                     Buttons({Typed("submit", "go", "later frame button")})}),
         "go", "frame button"},
        {"no element of that name anywhere",
         WithFrames(ByName({Named("other", "x")}), {Inputs({Typed("submit", "another", "y")})}),
         "go", std::nullopt},
        {"an empty page", PageSnapshot{}, "go", std::nullopt},
    });
}

// Names that are empty, or blank once trimmed, must never match an empty or blank variable.
TEST(PageLookupTest, EmptyNamesMatchNothingAndEmptyValuesStillEndTheSearch) {
    // The element's name and id are both empty, so neither the name check nor the id check may
    // treat an empty variable as a match.
    DocumentSnapshot unnamed = ByName({Named("", "by name", "")});
    // The input named " " trims to empty and so tests that the trimmed name is still refused.
    unnamed.inputs = {Typed("submit", "", "input"), Typed("submit", " ", "blank input")};
    unnamed.buttons = {Typed("submit", "", "button")};

    // The by-name element has an empty value and comes before a named input. The lookup must stop
    // at it and give "", not skip on to the input's value.
    DocumentSnapshot emptyFirst = ByName({Named("go", "")});
    emptyFirst.inputs = {Typed("submit", "go", "input")};

    ExpectLookups({
        {"an empty variable", unnamed, "", std::nullopt},
        {"a variable of blanks only", unnamed, QStringLiteral(" \u3000 "), std::nullopt},
        {"a variable with blanks around it is trimmed", ByName({Named("go", "trimmed")}),
         QStringLiteral("\u3000go "), "trimmed"},
        {"an element found with an empty value ends the search", emptyFirst, "go", ""},
    });
}

// A null element reads as empty. Otherwise the value property is used, and the value attribute
// only when the property is empty.
TEST(PageLookupTest, ValueFallsBackToTheAttributeWhenThePropertyIsEmpty) {
    EXPECT_EQ(ReadElementValue(nullptr), QString());
    ElementSnapshot element = Named("go", "property");
    element.valueAttribute = "attribute";
    EXPECT_EQ(ReadElementValue(&element), "property");
    element.value.clear();
    EXPECT_EQ(ReadElementValue(&element), "attribute");
}

// Only U+0020 and U+3000 are trimmed, and only at the ends. Tabs and newlines stay, and so does a
// space inside the name.
TEST(PageLookupTest, LookupNameTrimsOnlySpaceAndIdeographicSpace) {
    EXPECT_EQ(LookupName(QStringLiteral("\u3000 formhash \u3000")), "formhash");
    EXPECT_EQ(LookupName("\tformhash\n"), "\tformhash\n");
    EXPECT_EQ(LookupName("form hash"), "form hash");
}

// The variable ends a locator "name==<variable>" whose value follows its last "==".
TEST(PageLookupTest, LookupNameIsWhatFollowsTheLastDoubleEquals) {
    // The text after the last "==" is trimmed and becomes the name. With no "==", the whole
    // trimmed text is the name. "hash==" gives an empty name, which then matches nothing.
    EXPECT_EQ(LookupName("a==b"), "b");
    EXPECT_EQ(LookupName("x== hash"), "hash");
    EXPECT_EQ(LookupName("a=b"), "a=b");
    EXPECT_EQ(LookupName("hash=="), "");
    // In "a===" the last "==" starts at the second '=' and takes the last two characters, so
    // nothing follows it.
    EXPECT_EQ(LookupName("a==="), "");  // the last "==" takes the last two
}

// A parse error fails the test but still returns document.object(), so the test goes on with
// whatever object came out.
QJsonObject ParseObject(const char* json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return document.object();
}

TEST(PageSnapshotFromJsonTest, ReadsTheDocumentedShape) {
    // One page with every list filled, nested frames, null members and non-string values, to pin
    // the JSON shape PageSnapshotFromJson reads.
    const PageSnapshot page = PageSnapshotFromJson(ParseObject(R"({
        "readyState": "complete", "hasText": true,
        "byName": [{"name": "formhash", "id": "fh", "type": "hidden", "value": "",
                    "valueAttribute": "ab12"}],
        "inputs": [{"name": "go", "id": "", "type": "submit", "value": "Go",
                    "valueAttribute": null}],
        "buttons": [{"name": null, "id": "b", "type": "button", "value": "",
                     "valueAttribute": null}],
        "frames": [
            {"readyState": "interactive", "hasText": "yes", "byName": [], "inputs": [],
             "buttons": [],
             "frames": [{"byName": [{"name": "deep", "id": "", "type": "text",
                                     "value": "\u4E2D", "valueAttribute": null}],
                         "inputs": [], "buttons": [], "frames": []}]},
            {"byName": [{"name": "deep", "id": "", "type": "hidden", "value": "later",
                         "valueAttribute": null}],
             "inputs": [], "buttons": [], "frames": []}
        ]
    })"));

    ASSERT_EQ(page.byName.size(), 1);
    const ElementSnapshot& hidden = page.byName[0];
    EXPECT_EQ(hidden.name, "formhash");
    EXPECT_EQ(hidden.id, "fh");
    EXPECT_EQ(hidden.type, "hidden");
    EXPECT_EQ(hidden.value, "");
    EXPECT_EQ(hidden.valueAttribute, "ab12");
    ASSERT_EQ(page.inputs.size(), 1);
    ASSERT_EQ(page.buttons.size(), 1);
    // A JSON null name reads as an empty string.
    EXPECT_EQ(page.buttons[0].name, "");
    ASSERT_EQ(page.frames.size(), 2u);
    ASSERT_EQ(page.frames[0].frames.size(), 1u);
    EXPECT_EQ(page.readyState, "complete");
    EXPECT_TRUE(page.hasText);
    EXPECT_EQ(page.frames[0].readyState, "interactive");
    // The string "yes" is not JSON true, so the frame counts as having no text.
    EXPECT_FALSE(page.frames[0].hasText);  // only a JSON true counts
    // The second frame gives neither readyState nor hasText; the missing members read as an empty
    // state and false.
    EXPECT_EQ(page.frames[1].readyState, "");
    EXPECT_FALSE(page.frames[1].hasText);

    // The element's value is empty, so its valueAttribute "ab12" is what is found.
    EXPECT_EQ(FindFieldValue(page, "formhash"), "ab12");
    EXPECT_EQ(FindFieldValue(page, "go"), "Go");
    EXPECT_EQ(FindFieldValue(page, "deep"), QStringLiteral("\u4E2D"));
}

TEST(PageSnapshotFromJsonTest, WrongTypesAndMissingMembersCountAsAbsent) {
    // An empty object yields an empty page, and lookups on it give "".
    const PageSnapshot empty = PageSnapshotFromJson(QJsonObject());
    EXPECT_TRUE(empty.byName.isEmpty());
    EXPECT_TRUE(empty.frames.empty());
    EXPECT_EQ(FindFieldValue(empty, "go"), "");

    // Each list member has a JSON type other than an array, so each is read as an empty list.
    const PageSnapshot wrongLists = PageSnapshotFromJson(ParseObject(R"({
        "byName": "formhash", "inputs": {"name": "go"}, "buttons": 3, "frames": {}
    })"));
    EXPECT_TRUE(wrongLists.byName.isEmpty());
    EXPECT_TRUE(wrongLists.inputs.isEmpty());
    EXPECT_TRUE(wrongLists.buttons.isEmpty());
    EXPECT_TRUE(wrongLists.frames.empty());

    // In the arrays, entries that are not objects are dropped. Inside an object, a member of the
    // wrong type reads as an empty string.
    const PageSnapshot wrongEntries = PageSnapshotFromJson(ParseObject(R"({
        "byName": [null, 1, "go", [], {"name": "go", "value": 5, "valueAttribute": "attr"}],
        "inputs": [{"name": ["go"], "type": "submit", "value": "no name"},
                   {"name": "go", "type": true, "value": "no type"}],
        "frames": [null, 3, "frame", [], {"byName": [{"name": "inner", "value": "in"}]}]
    })"));
    ASSERT_EQ(wrongEntries.byName.size(), 1);  // only the object entry is an element
    EXPECT_EQ(wrongEntries.byName[0].id, "");
    EXPECT_EQ(wrongEntries.byName[0].type, "");
    // The value 5 is a number, not text, so it reads as empty and the valueAttribute "attr" is
    // used instead.
    EXPECT_EQ(FindFieldValue(wrongEntries, "go"), "attr");  // a number is no value text
    ASSERT_EQ(wrongEntries.inputs.size(), 2);
    // A name given as an array reads as empty, so this input can match nothing.
    EXPECT_EQ(wrongEntries.inputs[0].name, "");
    EXPECT_EQ(wrongEntries.inputs[1].type, "");
    // Of the five frame entries, only the last is an object; the other four are dropped.
    ASSERT_EQ(wrongEntries.frames.size(), 1u);  // only the object entry is a frame
    EXPECT_EQ(FindFieldValue(wrongEntries, "inner"), "in");
}

// Builds a document with metas and, optionally, by-name elements, to test how the two rank against
// each other.
DocumentSnapshot Metas(QList<ElementSnapshot> metas, QList<ElementSnapshot> byName = {}) {
    DocumentSnapshot document;
    document.metas = std::move(metas);
    document.byName = std::move(byName);
    return document;
}

// A meta's content is stored in the value field with type "meta", so ReadElementValue reads it
// like any element value.
ElementSnapshot Meta(const QString& name, const QString& content) {
    return ElementSnapshot{name, {}, "meta", content, {}};
}

// Metas are a last step: any element of the name, even in another letter case, beats an exact
// meta. Among metas, an exact name beats an earlier case-folded one, and an empty content still
// counts as found.
TEST(PageLookupTest, AMetaGivesItsContentOnlyWhenNoElementHasTheName) {
    ExpectLookups({
        {"a csrf token in a meta", Metas({Meta("csrf-token", "t0k")}), "csrf-token", "t0k"},
        {"an input of the name wins over the meta",
         Metas({Meta("formhash", "meta")}, {Named("formhash", "input")}), "formhash", "input"},
        {"an input of another letter case still wins over an exact meta",
         Metas({Meta("formhash", "meta")}, {Named("FORMHASH", "input")}), "formhash", "input"},
        {"an exact meta name beats an earlier one of another case",
         Metas({Meta("CSRF-Token", "upper"), Meta("csrf-token", "exact")}), "csrf-token", "exact"},
        {"a meta in any case", Metas({Meta("CSRF-Token", "upper")}), "csrf-token", "upper"},
        {"a meta in a frame", WithFrames(DocumentSnapshot{}, {Metas({Meta("csrf", "framed")})}), "csrf",
         "framed"},
        {"an empty content is a value", Metas({Meta("csrf", "")}), "csrf", ""},
        {"a meta of another name", Metas({Meta("viewport", "width")}), "csrf", std::nullopt},
    });
    // The JSON "metas" list is read in the same way, its "value" becoming the meta's content.
    const PageSnapshot read = PageSnapshotFromJson(ParseObject(R"({
        "metas": [{"name": "csrf-token", "type": "meta", "value": "from-json"}]
    })"));
    EXPECT_EQ(FindFieldValue(read, "csrf-token"), "from-json");
}

}  // namespace
}  // namespace lumtrell
