// The sign-in rule parse: it never fails, every field is a piece of the line, blanks
// around the line change nothing, and a rule put together from its parts parses back
// into them.

#include <cstring>

#include "FuzzChecks.h"
#include "signin/SignInRule.h"
#include "signin/TextRoutines.h"
#include "text/Gb18030.h"

namespace lumtrell::fuzz {
namespace {

// An empty piece counts as a piece of any text, so a field the parse leaves empty passes this
// check.
bool IsPieceOf(const QByteArray& piece, const QByteArray& whole) {
    return piece.isEmpty() || whole.contains(piece);
}

// The whole characters of bytes that are no marker and no blank (a space or an
// ideographic space), so that they stay one piece between the markers of a rule.
QByteArray Plain(const QByteArray& bytes, const char* markers) {
    QByteArray out;
    // The walk steps by CharLengthAt, and only one-byte characters are tested as markers, so a
    // double-byte character whose trail byte equals a marker, such as "\x81{", is kept whole. A
    // lone byte of 0x80 or above is dropped, as are NUL and both blanks.
    for (qsizetype pos = 0; pos < bytes.size();) {
        const int length = CharLengthAt(bytes, pos);
        const QByteArray character = bytes.mid(pos, length);
        const bool marker = length == 1 && (bytes[pos] == ' ' || bytes[pos] == '\0' ||
                                            std::strchr(markers, bytes[pos]) != nullptr);
        if (!marker && character != "\xA1\xA1" &&
            (length > 1 || static_cast<unsigned char>(bytes[pos]) < 0x80)) {
            out.append(bytes.mid(pos, length));
        }
        pos += length;
    }
    return out;
}

void CheckParse(const QByteArray& line) {
    const SignInRule rule = ParseSignInRule(line);
    FUZZ_CHECK(IsPieceOf(rule.method, line), "method is no piece of the line");
    FUZZ_CHECK(IsPieceOf(rule.target, line), "target is no piece of the line");
    // Only "G" and "P" lines may carry an address, post data or a variable; any other method must
    // leave all of them empty and the flag unset.
    const bool method = rule.method == "G" || rule.method == "P";
    if (!method) {
        FUZZ_CHECK(rule.address.isEmpty() && rule.postData.isEmpty() && !rule.hasVariable &&
                       rule.variable.isEmpty(),
                   "fields of a line with no method: " + Shown(line));
    }
    if (rule.method == "G") {
        FUZZ_CHECK(rule.address == rule.target && rule.postData.isEmpty(), "G fields");
    }
    // An empty address starts every target, so this check only binds once an address is read.
    FUZZ_CHECK(rule.target.startsWith(rule.address), "address does not start the target");
    FUZZ_CHECK(IsPieceOf(rule.postData, rule.target), "post data outside the target");
    FUZZ_CHECK(IsPieceOf(rule.variable, rule.method == "P" ? rule.postData : rule.target),
               "variable outside its text");
    // The flag may be set with an empty variable ("{}"), but a variable is never read without the
    // flag.
    FUZZ_CHECK(rule.hasVariable || rule.variable.isEmpty(), "a variable without a brace");
    if (rule.hasVariable && !rule.variable.isEmpty()) {
        const QByteArray& text = rule.method == "P" ? rule.postData : rule.target;
        FUZZ_CHECK(CountOccurrences(text, PlaceholderOf(rule)) > 0, "placeholder not found");
    }
    // The same rule must come back with one space before and two after, and with one ideographic
    // space (A1 A1) before.
    FUZZ_CHECK(ParseSignInRule(' ' + line + "  ") == rule, "blanks around the line matter");
    FUZZ_CHECK(ParseSignInRule("\xA1\xA1" + line) == rule, "a leading ideographic space matters");
}

}  // namespace
}  // namespace lumtrell::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lumtrell;
    using namespace lumtrell::fuzz;
    FuzzedDataProvider input(data, size);
    // The first byte picks between parsing the remaining bytes as they are and building a line
    // from its parts.
    if (!input.ConsumeBool()) {
        const std::vector<uint8_t> rest = input.ConsumeRemainingBytes<uint8_t>();
        CheckParse(Bytes(rest.data(), rest.size()));
        return 0;
    }
    // Put together from its parts: G@<site>#<address> or P@<site>#<address><<post>>.
    const bool post = input.ConsumeBool();
    // 1 to 8 keeps the site to a single digit between "@" and "#".
    const int site = input.ConsumeIntegralInRange(1, 8);
    // The variable holds no brace, angle bracket or "#", so its placeholder closes at its own "}".
    const QByteArray variable = Plain(TakeBytes(input, 16), "{}<>#");
    // With post, before holds no "<", so the "<" added after the address is the first in the line.
    const QByteArray before = Plain(TakeBytes(input, 48), post ? "#<{" : "#{");
    const QByteArray after = Plain(TakeBytes(input, 48), post ? "#<>" : "#{");
    const bool withVariable = input.ConsumeBool();
    const QByteArray placeholder = withVariable ? '{' + variable + '}' : QByteArray();
    // Example: site 3, before "a", variable "x", after "b": G gives "G@3#a{x}b"; P gives address
    // "a", post data "ab{x}" and the line "P@3#a<ab{x}>".
    const QByteArray address = post ? before : before + placeholder + after;
    // Filtering again drops any ">" left in before and any "{" left in after, so the post data's
    // only ">" is the closing one and its only brace opens the placeholder.
    const QByteArray postData = post ? Plain(before + after, "#>{") + placeholder : QByteArray();
    const QByteArray line = QByteArray(post ? "P@" : "G@") + QByteArray::number(site) + '#' +
                            address + (post ? '<' + postData + '>' : QByteArray());
    // The built line must pass the general checks, then give back each of its parts exactly.
    CheckParse(line);
    const SignInRule rule = ParseSignInRule(line);
    FUZZ_CHECK(rule.method == (post ? "P" : "G"), "method of " + Shown(line));
    FUZZ_CHECK(rule.site == site, "site of " + Shown(line));
    FUZZ_CHECK(rule.address == address, "address of " + Shown(line) + " is " + Shown(rule.address));
    FUZZ_CHECK(rule.postData == postData, "post data of " + Shown(line));
    FUZZ_CHECK(rule.hasVariable == withVariable, "variable flag of " + Shown(line));
    FUZZ_CHECK(rule.variable == (withVariable ? variable : QByteArray()),
               "variable of " + Shown(line) + " is " + Shown(rule.variable));
    return 0;
}
