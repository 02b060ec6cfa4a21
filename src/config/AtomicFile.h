#pragma once
// The one way Lumtrell writes a whole file: the settings, its own files, the autostart
// entry, a build's generated source.

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <optional>

namespace lumtrell {

// Puts bytes in the place of the file at path in one step: a new file beside it is written,
// flushed (where a full disk shows) and checked, then renamed over the old one. Never written
// in place, where a full disk or a kill would cut it: a folder that takes no new file gets no
// write at all. permissions: what the file gets (a file system without Unix permissions
// refuses them, and the write goes on); none: an existing file keeps its own, a new one gets
// the umask's. Returns why the file was not written, or nothing when it was.
std::optional<QString> WriteFileAtomically(const QString& path, const QByteArray& bytes,
                                           std::optional<QFileDevice::Permissions> permissions = std::nullopt);

}  // namespace lumtrell
