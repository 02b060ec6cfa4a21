#pragma once

// The search for a named element on a loaded page, over a snapshot of the page's
// documents, and the snapshot's JSON form.
//
// The page script is given the lookup name, LookupName(variable), and returns one
// Document object for the page's own document, its frames nested inside:
//
//   Document:
//   {
//     "readyState": string,        document.readyState ("loading", "interactive", "complete")
//     "characterSet": string,      document.characterSet ("UTF-8", "GBK", ...): what the
//                                  page's forms send in
//     "hasText": boolean,          whether document.body shows any text (innerText)
//     "byName":  [Element, ...],   the HTML elements whose name attribute is the lookup
//                                  name in any ASCII letter case, in document order (what
//                                  document.getElementsByName gives, plus the elements
//                                  whose name differs only in case)
//     "inputs":  [Element, ...],   the <input> elements in document.body, document order
//     "buttons": [Element, ...],   the <button> elements in document.body, document order
//     "metas":   [Element, ...],   the <meta> elements whose name is the lookup name in any
//                                  ASCII letter case, their content as "value" (a <meta> is
//                                  in no "byName" list)
//     "frames":  [Document, ...]   for each frame element (<iframe>, <frame>) in
//                                  document.body, in document order, the document behind
//                                  its content window; a frame whose document the script
//                                  cannot reach (another origin) is null or left out
//   }
//
//   Element:
//   {
//     "name":           string or null,  element.getAttribute("name")
//     "id":             string,          element.id
//     "type":           string,          element.type (the property: "submit", "text", ...)
//     "value":          string,          element.value as text; "" when undefined or null
//     "valueAttribute": string or null,  element.getAttribute("value")
//   }
//
// A member that is missing or of another type counts as absent: an absent list is empty,
// an absent text is empty, and a list entry that is not an object is skipped.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <vector>

namespace lumtrell {

struct ElementSnapshot {
    QString name;  // the name attribute
    QString id;
    QString type;
    QString value;           // the value property as text
    QString valueAttribute;  // the value attribute
};

struct DocumentSnapshot {
    QString readyState;
    QString characterSet;
    bool hasText = false;
    QList<ElementSnapshot> byName;
    QList<ElementSnapshot> inputs;
    QList<ElementSnapshot> buttons;
    QList<ElementSnapshot> metas;
    std::vector<DocumentSnapshot> frames;
};

// The page's own document; its frame documents, and theirs, are nested inside it.
using PageSnapshot = DocumentSnapshot;

// The name searched for. The locator is "name==" followed by the variable, and its value is
// the text after its last "==": so a variable holding "==" names what follows its last one.
// That text is taken without leading and trailing blanks (the space and the ideographic
// space U+3000). The page script's "byName" list must come from this name.
QString LookupName(const QString& variable);

// The element that the variable names, or nullptr. Documents are searched in order, the
// page first and then its frames depth-first (a frame's own frames before the next frame):
//  1. in each document, first its by-name lookup: with two or more elements, the first
//     whose name is exactly the lookup name, otherwise (and with fewer) the first whose
//     id or name is the lookup name, whatever kind of element it is; then its inputs of
//     type button, submit or reset whose name, without blanks, is the lookup name;
//  2. then the <button> elements of every document, qualified in the same way.
// When that finds nothing, the same search runs again with names compared without
// regard to ASCII letter case (A-Z and a-z only; ids still exactly, and in the by-name
// lookup simply the first element whose name matches), so an element of the exact name
// anywhere on the page wins over one that differs in case. When that too finds nothing, a
// <meta name content> of the name (exactly, then in any ASCII case) gives its content.
// A lookup name that is empty matches nothing. The pointer is into page.
const ElementSnapshot* FindNamedElement(const PageSnapshot& page, const QString& variable);

// The element's value: its value property, or its value attribute when the property is
// empty; empty text without an element.
QString ReadElementValue(const ElementSnapshot* element);

// The value of the element that the variable names; empty text when there is none.
QString FindFieldValue(const PageSnapshot& page, const QString& variable);

PageSnapshot PageSnapshotFromJson(const QJsonObject& document);

}  // namespace lumtrell
