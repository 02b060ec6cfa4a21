#include "signin/PageLookup.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QStringView>

namespace lumtrell {

namespace {

// The element kinds that the search accepts among inputs and buttons. An element
// qualifies when its type occurs within this text (a case-sensitive substring test).
constexpr QStringView kButtonKinds = u"button|submit|reset";

constexpr QChar kIdeographicSpace(0x3000);

bool IsBlank(QChar c) { return c == u' ' || c == kIdeographicSpace; }

QString TrimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    return text.mid(begin, end - begin);
}

void CollectDocuments(const DocumentSnapshot& document, std::vector<const DocumentSnapshot*>& out) {
    out.push_back(&document);
    for (const DocumentSnapshot& frame : document.frames) {
        CollectDocuments(frame, out);
    }
}

// How a name on the page is held against the lookup name: exactly, or with the ASCII
// letters A-Z and a-z taken as equal (other letters still compared exactly).
enum class NameMatch { Exact, AnyAsciiCase };

QChar AsciiLower(QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c; }

bool SameName(const QString& a, const QString& b, NameMatch match) {
    if (match == NameMatch::Exact) {
        return a == b;
    }
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

// What the page's by-name collection yields for the name: with several elements the
// first whose name is exactly the name; failing that, or with fewer, what the
// collection's named-item lookup gives, the first element whose id or name is the name.
// Any ASCII case: the first element whose name is the name in any ASCII case.
const ElementSnapshot* ByNameCandidate(const DocumentSnapshot& document, const QString& name,
                                       NameMatch match) {
    if (match == NameMatch::AnyAsciiCase) {
        for (const ElementSnapshot& element : document.byName) {
            if (SameName(element.name, name, match)) {
                return &element;
            }
        }
        return nullptr;
    }
    if (document.byName.size() >= 2) {
        for (const ElementSnapshot& element : document.byName) {
            if (element.name == name) {
                return &element;
            }
        }
    }
    for (const ElementSnapshot& element : document.byName) {
        if (element.id == name || element.name == name) {
            return &element;
        }
    }
    return nullptr;
}

// An element without a type is of no known kind, so it never qualifies (an empty text
// would otherwise occur within any kinds text).
const ElementSnapshot* FirstQualifying(const QList<ElementSnapshot>& elements, const QString& name,
                                       NameMatch match) {
    for (const ElementSnapshot& element : elements) {
        if (!element.type.isEmpty() && kButtonKinds.contains(element.type) &&
            SameName(TrimBlanks(element.name), name, match)) {
            return &element;
        }
    }
    return nullptr;
}

const ElementSnapshot* Search(const std::vector<const DocumentSnapshot*>& documents,
                              const QString& name, NameMatch match) {
    for (const DocumentSnapshot* document : documents) {
        if (const ElementSnapshot* found = ByNameCandidate(*document, name, match)) {
            return found;
        }
        if (const ElementSnapshot* found = FirstQualifying(document->inputs, name, match)) {
            return found;
        }
    }
    for (const DocumentSnapshot* document : documents) {
        if (const ElementSnapshot* found = FirstQualifying(document->buttons, name, match)) {
            return found;
        }
    }
    return nullptr;
}

QString TextMember(const QJsonObject& object, QLatin1StringView key) {
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

ElementSnapshot ElementFromJson(const QJsonObject& object) {
    ElementSnapshot element;
    element.name = TextMember(object, QLatin1StringView("name"));
    element.id = TextMember(object, QLatin1StringView("id"));
    element.type = TextMember(object, QLatin1StringView("type"));
    element.value = TextMember(object, QLatin1StringView("value"));
    element.valueAttribute = TextMember(object, QLatin1StringView("valueAttribute"));
    return element;
}

QList<ElementSnapshot> ElementsFromJson(const QJsonObject& document, QLatin1StringView key) {
    QList<ElementSnapshot> elements;
    const QJsonValue list = document.value(key);
    if (!list.isArray()) {
        return elements;
    }
    for (const QJsonValue& entry : list.toArray()) {
        if (entry.isObject()) {
            elements.append(ElementFromJson(entry.toObject()));
        }
    }
    return elements;
}

}  // namespace

QString LookupName(const QString& variable) {
    const QString locator = QStringLiteral("name==") + variable;
    return TrimBlanks(locator.mid(locator.lastIndexOf(QStringLiteral("==")) + 2));
}

const ElementSnapshot* FindNamedElement(const PageSnapshot& page, const QString& variable) {
    const QString name = LookupName(variable);
    if (name.isEmpty()) {
        return nullptr;
    }
    std::vector<const DocumentSnapshot*> documents;
    CollectDocuments(page, documents);
    // Rule files name fields in any letter case ("{FORMHASH}" for name="formhash"); an
    // element of the exact name, wherever it is, still comes first.
    if (const ElementSnapshot* exact = Search(documents, name, NameMatch::Exact)) {
        return exact;
    }
    if (const ElementSnapshot* anyCase = Search(documents, name, NameMatch::AnyAsciiCase)) {
        return anyCase;
    }
    for (const NameMatch match : {NameMatch::Exact, NameMatch::AnyAsciiCase}) {
        for (const DocumentSnapshot* document : documents) {
            for (const ElementSnapshot& meta : document->metas) {
                if (SameName(meta.name, name, match)) return &meta;
            }
        }
    }
    return nullptr;
}

QString ReadElementValue(const ElementSnapshot* element) {
    if (element == nullptr) {
        return {};
    }
    return element->value.isEmpty() ? element->valueAttribute : element->value;
}

QString FindFieldValue(const PageSnapshot& page, const QString& variable) {
    return ReadElementValue(FindNamedElement(page, variable));
}

PageSnapshot PageSnapshotFromJson(const QJsonObject& object) {
    DocumentSnapshot document;
    document.readyState = TextMember(object, QLatin1StringView("readyState"));
    document.characterSet = TextMember(object, QLatin1StringView("characterSet"));
    document.hasText = object.value(QLatin1StringView("hasText")).toBool(false);
    document.byName = ElementsFromJson(object, QLatin1StringView("byName"));
    document.inputs = ElementsFromJson(object, QLatin1StringView("inputs"));
    document.buttons = ElementsFromJson(object, QLatin1StringView("buttons"));
    document.metas = ElementsFromJson(object, QLatin1StringView("metas"));
    const QJsonValue frames = object.value(QLatin1StringView("frames"));
    if (frames.isArray()) {
        for (const QJsonValue& frame : frames.toArray()) {
            if (frame.isObject()) {
                document.frames.push_back(PageSnapshotFromJson(frame.toObject()));
            }
        }
    }
    return document;
}

}  // namespace lumtrell
