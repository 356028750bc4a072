/*
 * Turns a sheet into JSON text and back. On the way in, load reads a bounded number of bytes,
 * fromJson checks size, syntax, format mark and version in that order, and readSheet then fetches
 * the values through Reader, which checks them as it goes. The first failed check there throws
 * Invalid, which fromJson turns into a message without a sheet, so a caller never gets a
 * half-filled one. On the way out, toJson builds the keys that readSheet asks for, and save passes
 * the bytes to writeFileSafely.
 */
#include "window/herofile.h"

#include "window/safewrite.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace herofile {

namespace {

// Written by toJson and demanded by fromJson: with another text here, files saved before would be
// refused.
const QString kFormat = QStringLiteral("fehdomat-held");

QString text(const std::string& s) { return QString::fromStdString(s); }

// A failed check: which value, and what is wrong with it.
struct Invalid {
    QString message;
};

// One JSON object together with its path from the file's root, so that an error names the value in
// full. The accessors throw Invalid instead of returning a default, which spares readSheet a check
// after each call.
class Reader {
public:
    explicit Reader(QJsonObject object, QString path = {})
        : object_(std::move(object))
        , path_(std::move(path))
    {
    }
    QJsonValue value(const QString& key) const
    {
        // A key that holds JSON null is not undefined: it passes here and fails the type check of
        // the accessor.
        const QJsonValue v = object_.value(key);
        if (v.isUndefined())
            throw Invalid{QStringLiteral("Der Wert „%1“ fehlt.").arg(name(key))};
        return v;
    }
    std::string string(const QString& key) const
    {
        const QJsonValue v = value(key);
        if (!v.isString())
            throw wrongType(key, QStringLiteral("ein Text"));
        const QString s = v.toString();
        // Counts code points, not UTF-16 units: a character that takes two units in a QString
        // counts once.
        if (s.toUcs4().size() > kMaxText)
            throw Invalid{QStringLiteral("Der Text von „%1“ ist länger als %2 Zeichen.").arg(name(key)).arg(kMaxText)};
        return s.toStdString();
    }
    bool boolean(const QString& key) const
    {
        const QJsonValue v = value(key);
        if (!v.isBool())
            throw wrongType(key, QStringLiteral("ja oder nein (true/false)"));
        return v.toBool();
    }
    Reader object(const QString& key) const
    {
        const QJsonValue v = value(key);
        if (!v.isObject())
            throw wrongType(key, QStringLiteral("ein Objekt"));
        return Reader(v.toObject(), name(key));
    }
    // `staerke` read through `held` becomes "held.staerke", and in the third monster
    // "monster[3].staerke".
    QString name(const QString& key) const { return path_.isEmpty() ? key : path_ + u'.' + key; }

private:
    Invalid wrongType(const QString& key, const QString& expected) const
    {
        return {QStringLiteral("Der Wert „%1“ hat den falschen Typ: erwartet ist %2.").arg(name(key), expected)};
    }
    QJsonObject object_;
    QString path_;
};

// Numbers stay the text they were typed as, so "abc" for a strength is accepted here. A file with
// several wrong values reports the first one in reading order.
Sheet readSheet(const Reader& file)
{
    Sheet sheet;
    fight::FightInput& in = sheet.input;
    const Reader hero = file.object(QStringLiteral("held"));
    in.heroStamina = hero.string(QStringLiteral("staerke"));
    in.heroSkill = hero.string(QStringLiteral("gewandheit"));
    in.luckTicked = hero.boolean(QStringLiteral("glueckAktiv"));
    in.luck = hero.string(QStringLiteral("glueck"));
    in.minLuck = hero.string(QStringLiteral("mindestglueck"));
    in.extraDamage = hero.string(QStringLiteral("extraschaden"));
    in.roundDamage = hero.string(QStringLiteral("extraverletzung"));
    in.fast = hero.boolean(QStringLiteral("schnell"));

    const QJsonValue mode = file.value(QStringLiteral("kampfweise"));
    // Compared as JSON values, so a number or null gets this message too; afterwards only the two
    // known words are left to tell apart.
    if (mode != QJsonValue(QStringLiteral("nacheinander")) && mode != QJsonValue(QStringLiteral("gleichzeitig")))
        throw Invalid{QStringLiteral("Der Wert „kampfweise“ muss „nacheinander“ oder „gleichzeitig“ sein.")};
    sheet.simultaneous = mode.toString() == QStringLiteral("gleichzeitig");

    const QJsonValue rows = file.value(QStringLiteral("monster"));
    if (!rows.isArray())
        throw Invalid{QStringLiteral("Der Wert „monster“ hat den falschen Typ: erwartet ist eine Liste.")};
    const QJsonArray list = rows.toArray();
    if (list.size() > kMaxRows)
        throw Invalid{QStringLiteral("Die Datei hat mehr als %1 Monster.").arg(kMaxRows)};
    for (qsizetype i = 0; i < list.size(); ++i) {
        // Counted from 1 for the reader of the message: index 0 is "monster[1]".
        const QString where = QStringLiteral("monster[%1]").arg(i + 1);
        if (!list[i].isObject())
            throw Invalid{QStringLiteral("Der Wert „%1“ hat den falschen Typ: erwartet ist ein Objekt.").arg(where)};
        const Reader row(list[i].toObject(), where);
        // Filled by position: the three texts share a type, so a changed order would still compile
        // and mix them up.
        in.rows.push_back({row.string(QStringLiteral("staerke")), row.string(QStringLiteral("gewandheit")),
                           row.string(QStringLiteral("extraschaden")), row.boolean(QStringLiteral("einTreffer"))});
    }
    return sheet;
}

} // namespace

// Keys and types must match what readSheet asks for, or the program would refuse its own files.
QByteArray toJson(const Sheet& sheet)
{
    const fight::FightInput& in = sheet.input;
    QJsonArray rows;
    for (const fight::MonsterRowInput& r : in.rows)
        rows.append(QJsonObject{{QStringLiteral("staerke"), text(r.stamina)},
                                {QStringLiteral("gewandheit"), text(r.skill)},
                                {QStringLiteral("extraschaden"), text(r.damage)},
                                {QStringLiteral("einTreffer"), r.oneHit}});
    const QJsonObject hero{{QStringLiteral("staerke"), text(in.heroStamina)},
                           {QStringLiteral("gewandheit"), text(in.heroSkill)},
                           {QStringLiteral("glueckAktiv"), in.luckTicked},
                           {QStringLiteral("glueck"), text(in.luck)},
                           {QStringLiteral("mindestglueck"), text(in.minLuck)},
                           {QStringLiteral("extraschaden"), text(in.extraDamage)},
                           {QStringLiteral("extraverletzung"), text(in.roundDamage)},
                           {QStringLiteral("schnell"), in.fast}};
    const QJsonObject file{
        {QStringLiteral("format"), kFormat},
        {QStringLiteral("version"), kVersion},
        {QStringLiteral("held"), hero},
        {QStringLiteral("kampfweise"),
         sheet.simultaneous ? QStringLiteral("gleichzeitig") : QStringLiteral("nacheinander")},
        {QStringLiteral("monster"), rows}};
    return QJsonDocument(file).toJson(QJsonDocument::Indented);
}

Loaded fromJson(const QByteArray& bytes)
{
    // load hands over at most one byte more than the limit, and that byte is what trips this
    // check.
    if (bytes.size() > kMaxFileBytes)
        return {std::nullopt, QStringLiteral("Die Datei ist zu groß für eine Heldendatei.")};
    QJsonParseError parsed{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parsed);
    if (parsed.error != QJsonParseError::NoError)
        return {std::nullopt, QStringLiteral("Die Datei ist kein gültiges JSON (%1 bei Zeichen %2).")
                                  .arg(parsed.errorString())
                                  .arg(parsed.offset)};
    // For an array, object() gives an empty object, so the format lookup is harmless and
    // isObject() decides.
    const QJsonObject file = doc.object();
    if (!doc.isObject() || file.value(QStringLiteral("format")) != QJsonValue(kFormat))
        return {std::nullopt, QStringLiteral("Die Datei ist keine Fehdomat-Heldendatei.")};
    const QJsonValue version = file.value(QStringLiteral("version"));
    const double v = version.toDouble();
    if (!version.isDouble() || v != std::floor(v) || v < 1)
        return {std::nullopt, QStringLiteral("Die Versionsnummer der Datei fehlt oder ist keine ganze Zahl ab 1.")};
    // Tested before the content, so a newer file is named as such instead of failing on a key that
    // has changed. Every version from 1 up to kVersion goes through the same readSheet.
    if (v > kVersion)
        return {std::nullopt, QStringLiteral("Die Datei stammt aus einer neueren Fehdomat-Version (Format %1); "
                                             "diese Version liest Format %2.")
                                  .arg(QString::number(v, 'f', 0))
                                  .arg(kVersion)};
    try {
        return {readSheet(Reader(file)), {}};
    } catch (const Invalid& e) {
        return {std::nullopt, e.message};
    }
}

Loaded load(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("Die Datei kann nicht gelesen werden: %1.").arg(f.errorString())};
    // One byte past the limit is enough to recognise a file as too big, without taking all of it
    // into memory.
    const QByteArray bytes = f.read(kMaxFileBytes + 1);
    // A failed read also returns bytes, perhaps none; without this test it would be reported as
    // broken JSON.
    if (f.error() != QFileDevice::NoError)
        return {std::nullopt, QStringLiteral("Die Datei kann nicht gelesen werden: %1.").arg(f.errorString())};
    return fromJson(bytes);
}

QString save(const Sheet& sheet, const QString& path) { return writeFileSafely(path, toJson(sheet)); }

} // namespace herofile
