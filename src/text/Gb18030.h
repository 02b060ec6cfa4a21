#pragma once

#include <QByteArray>
#include <QString>

namespace lumtrell {

// Length in bytes of the GB18030 character starting at bytes[pos] (1, 2 or 4; 1 for an
// invalid or truncated sequence). Byte-level searches step with this, so a trail byte
// never matches "[", "]", "=", ";" or an ASCII letter.
int CharLengthAt(const QByteArray& bytes, qsizetype pos);

// GB18030 is a superset of GBK: every GBK character keeps its bytes, and every character
// a user can type has a byte form.
QByteArray ToGb18030(const QString& text);

// Bytes that do not form a character (an invalid or truncated sequence) become U+FFFD.
QString FromGb18030(const QByteArray& bytes);

// number(t): full-width ASCII forms to ASCII, longest decimal prefix, truncated toward
// zero, saturated to the int32 range.
qint32 NumberFromText(const QByteArray& gbBytes);

}  // namespace lumtrell
