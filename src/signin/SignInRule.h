#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace lumtrell {

// One line of the sign-in list, taken apart. The general shape of a line is
//   G@<site>#<address>                 load the address in the site's browser box
//   P@<site>#<address><<post data>>    post the data to the address
// where the address ("G") or the post data ("P") may hold one variable, written as
// "{name}", whose value is taken from the site's current page. Texts are GB18030 bytes.
struct SignInRule {
    QByteArray method;    // the text before the first "@"; only "G" and "P" are methods
    qint32 site = 0;      // 1 to 8 name a site slot; anything else names none
    QByteArray target;    // the text after the first "#" following the method and "@"
    QByteArray address;   // "G": the target; "P": the target before its first "<"
    QByteArray postData;  // "P": between the first "<" of the target and the next ">"
    bool hasVariable = false;
    QByteArray variable;  // between the first "{" and the next "}" of the address / post data

    bool operator==(const SignInRule&) const = default;
};

// Parses one line as typed by the user. Never fails: a malformed line gives empty fields
// and site 0.
SignInRule ParseSignInRule(const QByteArray& line);

// The text in the address or post data that the variable's value replaces: "{" + variable
// + "}" ("{}" when the variable is empty).
QByteArray PlaceholderOf(const SignInRule& rule);

}  // namespace lumtrell
