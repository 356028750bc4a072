/*
 * Checks that a hero sheet comes back unchanged after being written as JSON, in memory and on
 * disk, and that unusable input gives no sheet but a German message saying why. Well-formed sheets
 * are built as objects by sheetOf, while the malformed files are spliced together as raw text by
 * withHero and manyRows. The tests that touch the disk each work in their own QTemporaryDir, so
 * they share no state and may run in any order.
 */
#include "window/herofile.h"

#include "file_limit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>


using herofile::Sheet;

namespace {

// Fields not set here keep the defaults of Sheet, so a test names just what matters to it. The
// rows are taken by value and moved in.
Sheet sheetOf(bool simultaneous, std::vector<fight::MonsterRowInput> rows)
{
    Sheet s;
    s.simultaneous = simultaneous;
    s.input.rows = std::move(rows);
    return s;
}

TEST(HeroFile, RoundTripKeepsEveryTextAsTyped)
{
    // Fields hold text, not numbers: words, a leading blank, a hex prefix, an empty string and
    // non-ASCII letters must all survive without being trimmed or converted. The 64 nines are the
    // longest text accepted, as 65 characters are refused in BadFilesSayWhatIsWrong.
    Sheet notNumbers = sheetOf(true, {{"zehn", " 12", "$1F", true}, {"", "x1f", "-2", false}, {"ä ö ü ß", "1 2", "0", true}});
    notNumbers.input.heroStamina = "24";
    notNumbers.input.heroSkill = "Gewandt";
    notNumbers.input.luck = "12";
    notNumbers.input.minLuck = "";
    notNumbers.input.luckTicked = true;
    notNumbers.input.fast = true;
    notNumbers.input.extraDamage = std::string(64, '9');
    notNumbers.input.roundDamage = "€";
    // The first sheet has one default row, the second has no rows at all; the two must stay
    // distinct.
    const Sheet sheets[] = {sheetOf(false, {{}}), sheetOf(false, {}), notNumbers};
    for (const Sheet& s : sheets) {
        const herofile::Loaded back = herofile::fromJson(herofile::toJson(s));
        // Has to be an ASSERT, because the next line dereferences the optional.
        ASSERT_TRUE(back.sheet) << back.error.toStdString();
        EXPECT_EQ(*back.sheet, s);
    }
}

// The arguments are pasted in as raw JSON, so the caller also picks the type: "\"10\"" gives a
// string, "10" a number, which is refused. Everything else is valid, so a case fails for the one
// thing it changes.
QByteArray withHero(const char* heroStamina, const char* rows = "[]", const char* version = "1")
{
    return QByteArray(R"({"format": "fehdomat-held", "version": )") + version
        + R"(, "held": {"staerke": )" + heroStamina
        + R"(, "gewandheit": "8", "glueckAktiv": false, "glueck": "0", "mindestglueck": "6",
             "extraschaden": "0", "extraverletzung": "0", "schnell": false},
           "kampfweise": "nacheinander", "monster": )"
        + rows + "}";
}

// Puts a comma before every row but the first, so 0 gives "[]" and 2 gives two rows with one
// comma.
QByteArray manyRows(int n)
{
    QByteArray rows = "[";
    for (int i = 0; i < n; ++i)
        rows += QByteArray(i ? "," : "") + R"({"staerke": "1", "gewandheit": "1", "extraschaden": "0", "einTreffer": false})";
    return rows + "]";
}

TEST(HeroFile, BadFilesSayWhatIsWrong)
{
    const std::string tooLong = '"' + std::string(65, 'x') + '"';
    const QByteArray thousand = manyRows(1000), tooMany = manyRows(1001);
    // Each message is just a fragment of the expected error. Monsters are counted from 1, so a
    // fault in the first row is reported as monster[1]. The replace calls depend on the exact
    // spelling in withHero: if that changes, they replace nothing, the file loads, and the case
    // fails at EXPECT_FALSE. The 2 MiB of blanks must be reported as too large, not as invalid
    // JSON.
    const std::pair<QByteArray, const char*> cases[] = {
        {"", "kein gültiges JSON"},
        {"{\"format\": ", "kein gültiges JSON"},
        {"[1, 2]", "keine Fehdomat-Heldendatei"},
        {R"({"format": "anders", "version": 1})", "keine Fehdomat-Heldendatei"},
        {withHero("\"10\"", "[]", "2"), "neueren Fehdomat-Version (Format 2)"},
        {withHero("\"10\"", "[]", "1e300"), "neueren Fehdomat-Version"},
        {withHero("\"10\"", "[]", "1.5"), "keine ganze Zahl"},
        {withHero("\"10\"", "[]", "\"1\""), "keine ganze Zahl"},
        {withHero("10"), "„held.staerke“ hat den falschen Typ"},
        {withHero(tooLong.c_str()), "„held.staerke“ ist länger als 64 Zeichen"},
        {withHero("\"10\"", R"([{"staerke": "1", "gewandheit": 2, "extraschaden": "0", "einTreffer": false}])"),
         "„monster[1].gewandheit“ hat den falschen Typ"},
        {withHero("\"10\"", R"([{"staerke": "1", "gewandheit": "2", "einTreffer": false}])"),
         "„monster[1].extraschaden“ fehlt"},
        {withHero("\"10\"", "[7]"), "„monster[1]“ hat den falschen Typ"},
        {withHero("\"10\"", "{}"), "„monster“ hat den falschen Typ"},
        {withHero("\"10\"", tooMany.constData()), "mehr als 1000 Monster"},
        {withHero("\"10\"").replace("\"glueckAktiv\": false", "\"glueckAktiv\": \"ja\""),
         "„held.glueckAktiv“ hat den falschen Typ"},
        {withHero("\"10\"").replace("\"schnell\": false", "\"schnell\": 0"), "„held.schnell“ hat den falschen Typ"},
        {withHero("\"10\"").replace("\"kampfweise\": \"nacheinander\"", "\"kampfweise\": \"abwechselnd\""),
         "„kampfweise“ muss „nacheinander“ oder „gleichzeitig“ sein"},
        {withHero("\"10\"").replace("\"kampfweise\": \"nacheinander\"", "\"kampfweise\": 1"),
         "„kampfweise“ muss „nacheinander“ oder „gleichzeitig“ sein"},
        {withHero("\"10\"", "[]", "0"), "keine ganze Zahl ab 1"},
        {withHero("\"10\"", "[]", "-1"), "keine ganze Zahl ab 1"},
        {QByteArray(2 << 20, ' '), "zu groß"},
        {QByteArray(100000, '[') + QByteArray(100000, ']'), "kein gültiges JSON"},
    };
    for (const auto& [bytes, message] : cases) {
        const herofile::Loaded loaded = herofile::fromJson(bytes);
        EXPECT_FALSE(loaded.sheet) << message;
        // The messages hold umlauts and German quotation marks, hence the conversion from UTF-8.
        EXPECT_TRUE(loaded.error.contains(QString::fromUtf8(message))) << loaded.error.toStdString();
    }
    // The other side of the row limit: 1000 rows load, while 1001 are refused above.
    const herofile::Loaded atLimit = herofile::fromJson(withHero("\"10\"", thousand.constData()));
    ASSERT_TRUE(atLimit.sheet) << atLimit.error.toStdString();
    EXPECT_EQ(atLimit.sheet->input.rows.size(), 1000u);
}

// A file of exactly the size limit is read; one byte more is refused for its
// size, not cut off and read as something else.
TEST(HeroFile, SizeLimitOnDisk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gross.fehdomat"));
    const QByteArray json = withHero("\"10\"");
    for (const qint64 size : {herofile::kMaxFileBytes, herofile::kMaxFileBytes + 1}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Blanks after the closing brace are legal JSON, so the padding changes the size and
        // nothing else.
        f.write(json + QByteArray(size - json.size(), ' '));
        f.close();
        ASSERT_EQ(QFileInfo(path).size(), size);
        const herofile::Loaded loaded = herofile::load(path);
        if (size == herofile::kMaxFileBytes) {
            EXPECT_TRUE(loaded.sheet) << loaded.error.toStdString();
        } else {
            EXPECT_FALSE(loaded.sheet);
            EXPECT_EQ(loaded.error, QStringLiteral("Die Datei ist zu groß für eine Heldendatei."));
        }
    }
}

TEST(HeroFile, SavesAndLoadsFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("held.fehdomat"));
    const Sheet s = sheetOf(true, {{"5", "6", "0", false}});
    EXPECT_EQ(herofile::save(s, path), QString());
    const herofile::Loaded back = herofile::load(path);
    ASSERT_TRUE(back.sheet);
    EXPECT_EQ(*back.sheet, s);
    // Only the start of the message is compared; what follows the colon is left open.
    const herofile::Loaded missing = herofile::load(dir.filePath(QStringLiteral("fehlt.fehdomat")));
    EXPECT_TRUE(missing.error.startsWith(QStringLiteral("Die Datei kann nicht gelesen werden: "))) << missing.error.toStdString();
}

// A write that fails half-way leaves the previous file exactly as it was.
TEST(HeroFile, FailedSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("held.fehdomat"));
    const Sheet old = sheetOf(false, {{"1", "1", "0", false}});
    ASSERT_EQ(herofile::save(old, path), QString());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compares raw bytes rather than loaded sheets, so even a rewrite with the same content would
    // show if a single byte differed.
    const QByteArray before = f.readAll();
    f.close();

    // Larger than the limit; once within a write buffer, once beyond it.
    for (const std::size_t rows : {20u, 200u}) {
        Sheet big = old;
        big.input.rows.assign(rows, {"12", "8", "0", false});
        QString reason;
        // Only the save runs under the limit, which holds for the whole process. The reason is
        // carried out by reference and checked once the limit is lifted.
        withSmallFileLimit([&] { reason = herofile::save(big, path); });

        EXPECT_FALSE(reason.isEmpty()) << rows;
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before) << rows;
        f.close();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("held.fehdomat")}); // no leftovers
    }
}

} // namespace
