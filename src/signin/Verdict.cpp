#include "signin/Verdict.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStringList>
#include <array>
#include <initializer_list>

namespace lumtrell {

namespace {

using Texts = std::initializer_list<const char16_t*>;

// The built-in texts, found in the folded answer (letter case folded, blanks made one
// space). Simplified and traditional Chinese, and English, as forum software answers.

// A check that a person must pass: captcha pages and "checking your browser" interstitials.
constexpr Texts kChallengeTexts = {
    u"checking your browser", u"checking if the site connection is secure",
    u"verify you are human", u"verify that you are human", u"verifying you are human", u"verify you are a human",
    u"are you a robot", u"just a moment...", u"ddos protection by", u"ddos-guard", u"attention required!",
    u"complete the security check", u"review the security of your connection", u"please complete the captcha",
    u"enable javascript and cookies to continue",
    u"人机验证", u"人機驗證", u"安全验证", u"安全驗證", u"请完成验证", u"請完成驗證",
    u"拖动滑块", u"拖動滑塊", u"滑动验证", u"滑動驗證", u"正在检查您的浏览器", u"正在檢查您的瀏覽器",
    u"访问验证", u"请输入验证码后继续", u"請輸入驗證碼後繼續", u"浏览器安全检查", u"瀏覽器安全檢查",
};

// The site asks to log in first.
constexpr Texts kSignedOutTexts = {
    u"请先登录", u"请先登陆", u"請先登錄", u"請先登入", u"请登录后", u"請登錄後", u"請登入後",
    u"登录后才能", u"登錄後才能", u"登入後才能", u"需要登录", u"需要登錄", u"需要先登录",
    u"尚未登录", u"尚未登錄", u"尚未登入", u"您还没有登录", u"您還沒有登錄", u"未登录", u"未登錄",
    u"登录已过期", u"登录已失效", u"登錄已過期", u"登录超时",
    u"not logged in", u"please log in", u"please login", u"please sign in",
    u"you must be logged in", u"you need to log in", u"you need to be logged in",
    u"login required", u"log in to continue", u"sign in to continue", u"session expired",
    u"session has expired",
};

// The day's sign-in was made before. Looked for after the success texts: a success page
// may say "明天再来", or "今日已签到人数".
constexpr Texts kAlreadyTexts = {
    u"已经签到", u"已經簽到", u"今日已签", u"今天已签", u"今日已簽", u"今天已簽", u"重复签到",
    u"重複簽到", u"已经打卡", u"今日已打卡", u"今天已打卡", u"已经签过", u"已簽過", u"签过到了",
    u"明天再来", u"明日再来", u"明天再來", u"已签到", u"已簽到",
    u"already signed", u"already checked in", u"already check in", u"already checked-in",
    u"already claimed", u"come back tomorrow",
};

constexpr Texts kSuccessTexts = {
    u"签到成功", u"簽到成功", u"成功签到", u"成功簽到", u"打卡成功", u"签到完成", u"簽到完成",
    u"签到获得", u"簽到獲得", u"领取成功", u"領取成功",
    u"sign in successful", u"sign-in successful", u"signed in successfully",
    u"check-in successful", u"check in successful", u"checked in successfully",
    u"successfully checked in", u"successfully signed in", u"daily reward claimed",
};

// A sign-in the site refused: a stale or forged form hash, a request from elsewhere, too
// many tries.
constexpr Texts kFailureTexts = {
    u"formhash", u"表单验证串", u"非法字符", u"被系统拒绝", u"非法请求", u"非法請求", u"来路不明", u"來路不明", u"请求来路", u"請求來路",
    u"表单验证失败", u"表單驗證失敗", u"过于频繁", u"過於頻繁", u"太频繁", u"太頻繁",
    u"操作频繁", u"操作頻繁", u"稍后再试", u"稍後再試", u"签到失败", u"簽到失敗", u"失败", u"失敗",
    u"invalid form", u"invalid token", u"csrf", u"too frequent", u"too often",
    u"try again later", u"sign-in failed", u"sign in failed", u"check-in failed",
};

// Path and query words of a login address. ("signin" is not among them: daily sign-in
// plugins live at such addresses, "plugin.php?id=dsu_paulsign:sign" or ".../signin/daily".)
constexpr Texts kLoginAddressWords = {u"login", u"logon", u"logging", u"passport", u"auth/"};
// The sign-in forms that name a login page only as the whole last part of the path:
// "/signin", "/users/sign_in".
constexpr Texts kLoginPathEnds = {u"signin", u"sign_in", u"sign-in"};
// Words of a log-out address ("member.php?mod=logging&action=logout"), which is no login one.
constexpr Texts kLogoutAddressWords = {u"logout", u"logoff", u"signout", u"sign_out", u"sign-out"};

QString Folded(const QString& text) { return text.toCaseFolded().simplified(); }

const char16_t* FindAny(const QString& folded, Texts texts) {
    for (const char16_t* text : texts)
        if (folded.contains(QStringView(text))) return text;
    return nullptr;
}

// The title and the text, folded, as one string to look in.
QString FoldedAnswer(const Answer& answer) {
    return Folded(answer.title + QLatin1Char('\n') + answer.text);
}

bool IsRegexPattern(const QString& pattern) {
    return pattern.size() >= 2 && pattern.startsWith(QLatin1Char('/')) &&
           pattern.endsWith(QLatin1Char('/'));
}

// Whether the user's pattern is found in the answer. A regular expression that runs longer
// than boundMs is taken as not found, and why is added to skipped.
bool PatternMatches(const QString& pattern, const Answer& answer, qint64 boundMs, QStringList& skipped) {
    if (pattern.trimmed().isEmpty()) return false;
    if (IsRegexPattern(pattern)) {
        const QRegularExpression expression(pattern.mid(1, pattern.size() - 2));
        if (!expression.isValid()) return false;
        QElapsedTimer ran;
        ran.start();
        const bool found = expression.match(answer.title).hasMatch() || expression.match(answer.text).hasMatch();
        if (ran.elapsed() > boundMs) {
            //: A user's regular expression ran too long on an answer: %1 is the pattern,
            //: %2 the bound in milliseconds.
            skipped << QCoreApplication::translate("lumtrell::Verdict", "%1 超过%2毫秒，已跳过")
                           .arg(pattern)
                           .arg(boundMs);
            return false;
        }
        return found;
    }
    return FoldedAnswer(answer).contains(Folded(pattern));
}

bool IsLoginAddress(const QUrl& url) {
    const QString path = url.path(QUrl::FullyDecoded).toCaseFolded();
    const QString where = path + QLatin1Char('?') + url.query(QUrl::FullyDecoded).toCaseFolded();
    if (FindAny(where, kLogoutAddressWords) != nullptr) return false;
    if (FindAny(where, kLoginAddressWords) != nullptr) return true;
    QStringView last(path);
    while (last.endsWith(QLatin1Char('/'))) last.chop(1);
    last = last.mid(last.lastIndexOf(QLatin1Char('/')) + 1);
    for (const char16_t* end : kLoginPathEnds)
        if (last == QStringView(end)) return true;
    return false;
}

// Where the answer sends the browser to log in, if it does: the load ended at a login
// address after redirects, or the page it ended at goes on to one by itself (a refresh, or a
// script that is all the page holds). An answer to a login address the rule asked for is
// not sent anywhere.
std::optional<QUrl> LoginRedirect(const Answer& answer) {
    if (IsLoginAddress(answer.requestedUrl)) return std::nullopt;
    if (answer.finalUrl.isValid() && answer.finalUrl != answer.requestedUrl && IsLoginAddress(answer.finalUrl))
        return answer.finalUrl;
    if (answer.movesTo.isValid() && IsLoginAddress(answer.movesTo)) return answer.movesTo;
    return std::nullopt;
}

Judgement Judged(Verdict verdict, QString reason) { return {verdict, std::move(reason)}; }

QString HttpReason(int status) { return QStringLiteral("HTTP %1").arg(status); }

// A JSON answer: its message, and what its status fields say.
struct JsonAnswer {
    QString message;
    std::optional<bool> succeeded;
};

std::optional<JsonAnswer> ReadJsonAnswer(const QString& text) {
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(QLatin1Char('{'))) return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(trimmed.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    JsonAnswer json;
    const auto messageOf = [](const QJsonObject& from) {
        for (const char* key : {"msg", "message", "info", "errmsg", "error_msg", "tip", "error"}) {
            const QJsonValue value = from.value(QLatin1String(key));
            if (value.isString() && !value.toString().isEmpty()) return value.toString();
        }
        return QString();
    };
    json.message = messageOf(object);
    if (json.message.isEmpty()) json.message = messageOf(object.value(QStringLiteral("data")).toObject());
    // The usual status fields: {"code":0} and {"errcode":0} and {"ret":0} for success,
    // {"status":1} or {"status":"success"} or {"success":true}.
    for (const char* key : {"code", "errcode", "ret", "error_code"}) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isDouble()) {
            json.succeeded = value.toDouble() == 0;
            return json;
        }
        if (value.isString()) {
            bool isNumber = false;
            const int number = value.toString().toInt(&isNumber);
            if (isNumber) {
                json.succeeded = number == 0;
                return json;
            }
        }
    }
    const QJsonValue success = object.value(QStringLiteral("success"));
    if (success.isBool()) {
        json.succeeded = success.toBool();
        return json;
    }
    for (const char* key : {"status", "state", "result"}) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isBool()) {
            json.succeeded = value.toBool();
        } else if (value.isDouble()) {
            json.succeeded = value.toDouble() == 1;
        } else if (value.isString()) {
            const QString word = value.toString().toCaseFolded();
            if (word == u"success" || word == u"ok" || word == u"1") json.succeeded = true;
            else if (word == u"fail" || word == u"failed" || word == u"error" || word == u"0")
                json.succeeded = false;
        }
        if (json.succeeded) return json;
    }
    return json;
}

// The four hex digits at `at`, as a UTF-16 code unit (the JSON is valid: they are there).
char16_t HexUnit(const QString& text, qsizetype at) {
    return char16_t(QStringView(text).mid(at, 4).toUShort(nullptr, 16));
}

// Whether a character read from an escape may be shown as itself in a one-line text.
bool ShownAsItself(char32_t code) {
    if (code == u'"' || code == u'\\' || QChar::isSurrogate(code)) return false;
    switch (QChar::category(code)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        default:
            return true;
    }
}

// The built-in texts on one text: signed out, success, already, failure, in that order (a
// success page may well add "明天再来").
std::optional<Judgement> JudgeText(const QString& folded) {
    if (const char16_t* found = FindAny(folded, kSignedOutTexts))
        return Judged(Verdict::SignedOut, QString::fromUtf16(found));
    if (const char16_t* found = FindAny(folded, kSuccessTexts))
        return Judged(Verdict::SignedIn, QString::fromUtf16(found));
    if (const char16_t* found = FindAny(folded, kAlreadyTexts))
        return Judged(Verdict::AlreadySigned, QString::fromUtf16(found));
    if (const char16_t* found = FindAny(folded, kFailureTexts))
        return Judged(Verdict::Failed, QString::fromUtf16(found));
    return std::nullopt;
}

// What shows a check in the way, as the reason: a challenge text, or a check service's frame
// on a page that is neither a login page nor one with the user (a login form or a reply box
// may hold a captcha of their own).
std::optional<QString> ChallengeSign(const Answer& answer) {
    if (const char16_t* found = FindAny(FoldedAnswer(answer), kChallengeTexts)) return QString::fromUtf16(found);
    const LoginSigns& login = answer.login;
    if (answer.challengeShown && !login.passwordShown && !login.loginForm && !login.userShown)
        //: The reason of a needs-check verdict: the page shows a captcha service's frame.
        return QCoreApplication::translate("lumtrell::Verdict", "验证框");
    return std::nullopt;
}

Judgement JudgeAnswerWith(const Answer& answer, const RulePatterns& patterns, qint64 patternBoundMs,
                          QStringList& skipped);

}  // namespace

QString VerdictText(Verdict verdict) {
    switch (verdict) {
        case Verdict::SignedIn:
            return QCoreApplication::translate("lumtrell::Verdict", "签到成功");
        case Verdict::AlreadySigned:
            return QCoreApplication::translate("lumtrell::Verdict", "今日已签");
        case Verdict::SignedOut:
            return QCoreApplication::translate("lumtrell::Verdict", "未登录");
        case Verdict::NeedsCheck:
            return QCoreApplication::translate("lumtrell::Verdict", "需要验证");
        case Verdict::NetworkError:
            return QCoreApplication::translate("lumtrell::Verdict", "网络错误");
        case Verdict::Failed:
            return QCoreApplication::translate("lumtrell::Verdict", "失败");
        case Verdict::Unknown:
            return QCoreApplication::translate("lumtrell::Verdict", "结果未知");
    }
    return QString();
}

bool CountsAsDone(Verdict verdict) { return verdict == Verdict::SignedIn || verdict == Verdict::AlreadySigned; }

bool TriedAgainOnItsOwn(Verdict verdict) { return verdict == Verdict::NetworkError || verdict == Verdict::Unknown; }

std::optional<QString> AnswerPatternProblem(const QString& pattern) {
    if (!IsRegexPattern(pattern)) return std::nullopt;
    const QRegularExpression expression(pattern.mid(1, pattern.size() - 2));
    if (expression.isValid()) return std::nullopt;
    return expression.errorString();
}

bool LooksChecked(const Answer& page) { return ChallengeSign(page).has_value(); }

bool ShowsUser(const Answer& page) {
    return page.login.userShown && !page.login.passwordShown && !page.login.loginForm;
}

namespace {

// The signs of a login page that need no text: a login form in view, a redirect to a login
// address, a 401/403 answer with links to log in and no user. With the reason.
// formBesideUser: whether a login form counts also where the page shows the user.
std::optional<Judgement> LoginPageSign(const Answer& page, bool formBesideUser = true) {
    const LoginSigns& login = page.login;
    if ((login.passwordShown || login.loginForm) && (formBesideUser || !login.userShown))
        //: The reason of a signed-out verdict: the answer shows a login form.
        return Judged(Verdict::SignedOut, QCoreApplication::translate("lumtrell::Verdict", "登录表单"));
    if (const std::optional<QUrl> to = LoginRedirect(page)) return Judged(Verdict::SignedOut, to->path());
    if ((page.httpStatus == 401 || page.httpStatus == 403) && login.loginLinks && !login.userShown)
        return Judged(Verdict::SignedOut, HttpReason(page.httpStatus));
    return std::nullopt;
}

}  // namespace

bool LooksSignedOut(const Answer& page, bool lastHadUser) {
    // A login box beside the user's name (a forum's side bar may keep one) is no sign.
    if (LoginPageSign(page, false)) return true;
    if (FindAny(FoldedAnswer(page), kSignedOutTexts) != nullptr) return true;
    const LoginSigns& login = page.login;
    if (!login.loginLinks || login.userShown) return false;
    // "您好，游客 登录 | 注册" says so at once; links alone only where the site showed a user.
    return login.guestShown || lastHadUser;
}

Judgement JudgeAnswer(const Answer& answer, const RulePatterns& patterns, qint64 patternBoundMs) {
    QStringList skipped;
    Judgement judged = JudgeAnswerWith(answer, patterns, patternBoundMs, skipped);
    // A pattern that was skipped is said beside the reason.
    if (!skipped.isEmpty()) {
        skipped.prepend(judged.reason);
        skipped.removeAll(QString());
        judged.reason = skipped.join(QCoreApplication::translate("lumtrell::Verdict", "；"));
    }
    return judged;
}

namespace {

Judgement JudgeAnswerWith(const Answer& answer, const RulePatterns& patterns, qint64 patternBoundMs,
                          QStringList& skipped) {
    // No answer at all: refused, not found, timed out, a certificate the engine refused.
    if (!answer.loaded && answer.httpStatus == 0)
        return Judged(Verdict::NetworkError,
                      answer.errorText.isEmpty()
                          ? QCoreApplication::translate("lumtrell::Verdict", "没有回答")
                          : answer.errorText);
    if (std::optional<QString> check = ChallengeSign(answer)) return Judged(Verdict::NeedsCheck, *check);
    // A server error is tried again whatever its page says.
    const int status = answer.httpStatus;
    if (status >= 500 || status == 429) return Judged(Verdict::NetworkError, HttpReason(status));
    // The user's own texts come before the built-in ones.
    if (PatternMatches(patterns.success, answer, patternBoundMs, skipped))
        return Judged(Verdict::SignedIn, patterns.success);
    if (PatternMatches(patterns.failure, answer, patternBoundMs, skipped))
        return Judged(Verdict::Failed, patterns.failure);

    if (std::optional<Judgement> signedOut = LoginPageSign(answer)) return *signedOut;
    // "您好，游客 登录 | 注册": a guest greeted, with links to log in, and no user.
    if (answer.login.guestShown && answer.login.loginLinks && !answer.login.userShown)
        //: The reason of a signed-out verdict: the page greets a guest.
        return Judged(Verdict::SignedOut, QCoreApplication::translate("lumtrell::Verdict", "游客"));

    // A JSON answer is judged by its message first, then by its status fields.
    if (const std::optional<JsonAnswer> json = ReadJsonAnswer(answer.text)) {
        if (!json->message.isEmpty()) {
            if (std::optional<Judgement> judged = JudgeText(Folded(json->message))) {
                // A message that reads as a failure in a JSON answer whose status says
                // success is taken at its status ("error": "" aside, messages like
                // "no error" exist).
                if (judged->verdict != Verdict::Failed || json->succeeded != true) return *judged;
            }
        }
        if (json->succeeded.has_value()) {
            const QString reason = json->message.isEmpty() ? answer.text.trimmed().left(60) : json->message;
            return Judged(*json->succeeded ? Verdict::SignedIn : Verdict::Failed, reason);
        }
    }
    if (std::optional<Judgement> judged = JudgeText(FoldedAnswer(answer))) return *judged;
    if (status >= 400) return Judged(Verdict::Failed, HttpReason(status));
    return Judged(Verdict::Unknown, QString());
}

}  // namespace

Judgement JudgeMissingVariable(const Answer& page, bool ready, const QString& variable,
                               bool lastHadUser) {
    if (!ready) {
        if (!page.loaded && page.httpStatus == 0 && !page.errorText.isEmpty())
            return Judged(Verdict::NetworkError, page.errorText);
        // A check page answered with an error status (503, 403, 429) in place of the site's
        // page: the user must pass it, no retry will.
        if (std::optional<QString> check = ChallengeSign(page)) return Judged(Verdict::NeedsCheck, *check);
        if (page.httpStatus != 0) return Judged(Verdict::NetworkError, HttpReason(page.httpStatus));
        return Judged(Verdict::NetworkError,
                      QCoreApplication::translate("lumtrell::Verdict", "页面未载入"));
    }
    const QString missing =
        QCoreApplication::translate("lumtrell::Verdict", "变量 %1 不在页面").arg(variable);
    if (ChallengeSign(page)) return Judged(Verdict::NeedsCheck, missing);
    if (LooksSignedOut(page, lastHadUser)) return Judged(Verdict::SignedOut, missing);
    return Judged(Verdict::Failed, missing);
}

// The walk relies on the text being valid JSON: every escape is whole, and a blank outside
// a string is JSON's own.
QString ReadableAnswerText(const QString& text) {
    const QString json = text.trimmed();
    if (!json.startsWith(QLatin1Char('{')) && !json.startsWith(QLatin1Char('['))) return text;
    QJsonParseError error{};
    QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) return text;
    QString shown;
    shown.reserve(json.size());
    bool inString = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const QChar c = json[i];
        if (!inString) {
            if (c == u'"') inString = true;
            if (!c.isSpace()) shown += c;
            continue;
        }
        if (c == u'"') inString = false;
        if (c != u'\\') {
            shown += c;
            continue;
        }
        const QChar escaped = json[i + 1];
        if (escaped == u'/') {
            shown += escaped;
            ++i;
        } else if (escaped == u'u') {
            char32_t code = HexUnit(json, i + 2);
            qsizetype length = 6;
            if (QChar::isHighSurrogate(code) && json.mid(i + 6, 2) == QStringLiteral("\\u") &&
                QChar::isLowSurrogate(HexUnit(json, i + 8))) {
                code = QChar::surrogateToUcs4(char16_t(code), HexUnit(json, i + 8));
                length = 12;
            }
            shown += ShownAsItself(code) ? QString::fromUcs4(&code, 1) : json.mid(i, length);
            i += length - 1;
        } else {
            shown += c;
            shown += escaped;
            ++i;
        }
    }
    return shown;
}

}  // namespace lumtrell
