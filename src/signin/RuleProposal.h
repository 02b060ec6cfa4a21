#pragma once
// A sign-in rule proposed from a request that the user's own click made on a site's page: a
// form submit becomes a plain rule (G or P), a script's fetch or XMLHttpRequest a script
// request rule. Every value of the request that equals the value of a named element of the
// page as it stood before the click (an input, a <meta name content>) becomes "{that name}",
// so that the rule reads it afresh next time; everything else is kept as sent.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

#include "signin/ScriptRule.h"

namespace lumtrell {

// A request the page made, as the recording saw it.
struct SeenRequest {
    enum class Kind { Form, Fetch, Xhr, Beacon };
    Kind kind = Kind::Form;
    QString method;   // upper case
    QString address;  // absolute
    // The headers the page's script set (none for a form).
    QList<QPair<QString, QString>> headers;
    bool hasBody = false;
    QString body;          // the body as text (a form's urlencoded fields)
    QString contentType;   // the body's type, as set or as the form sends it
    qint64 bodyBytes = 0;  // the body's size in UTF-8 bytes
    bool multipart = false;  // a multipart body or one holding a file
    // A form's fields left out because their element is a password input.
    QStringList passwordFields;
};

// A named value of the page before the click.
struct PageValue {
    QString name;
    QString value;
};

// The shortest value that is taken for a page's value: shorter ones ("1", "yes") are
// kept as sent.
inline constexpr int kShortestPageValue = 4;
// The largest body a proposed rule holds.
inline constexpr qint64 kLargestRecordedBody = 8 * 1024;

struct RuleProposal {
    bool made = false;
    QString why;  // not made: why, for the user
    QString ruleText;
    std::optional<ScriptRule> script;
    QStringList placeholders;   // the page values the rule reads, in order
    QStringList leftOut;        // password fields left out
    QString preview;            // what the rule sends next time, placeholders as written
};

// The rule for the request, for the site slot whose page (siteUrl, the page before the
// click) the request came from. Not made for a request to another site (another host),
// a multipart upload, or a body over kLargestRecordedBody.
RuleProposal ProposeRule(const SeenRequest& request, const QList<PageValue>& page, int site,
                         const QUrl& siteUrl);

// Which of the requests one click made is most likely the sign-in: one to the page's own
// site, not a beacon, a POST (any method but GET), one that carries a page value; ties go
// to the first. -1 for none.
int LikelySignIn(const QList<SeenRequest>& requests, const QList<PageValue>& page, const QUrl& siteUrl);

// A line for the request in a list of several: "POST http://…/api/sign (fetch)".
QString SeenRequestLine(const SeenRequest& request);

}  // namespace lumtrell
