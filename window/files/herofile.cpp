#include "window/files/herofile.h"

#include "window/files/safewrite.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

namespace herofile {

Loaded load(const QString& path)
{
    // A pipe, a device or a folder could keep the read waiting for ever, or never end.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return {std::nullopt, QStringLiteral("Die Datei kann nicht gelesen werden: Das ist keine gewöhnliche Datei.")};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("Die Datei kann nicht gelesen werden: %1.").arg(f.errorString())};
    // One byte past the limit, so that a larger file is refused for its size.
    const QByteArray bytes = f.read(kMaxFileBytes + 1);
    if (f.error() != QFileDevice::NoError)
        return {std::nullopt, QStringLiteral("Die Datei kann nicht gelesen werden: %1.").arg(f.errorString())};
    sheet::Loaded loaded = sheet::fromJson(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return {std::move(loaded.sheet), QString::fromStdString(loaded.error)};
}

QString save(const Sheet& sheet, const QString& path)
{
    const std::string json = sheet::toJson(sheet);
    return writeFileSafely(path, QByteArray(json.data(), static_cast<qsizetype>(json.size())));
}

} // namespace herofile
