#include "window/files/herofile.h"

#include "file_limit.h"
#include "sheet_of.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <future>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

using herofile::Sheet;

namespace {

QByteArray withHero()
{
    return QByteArray(R"({"format": "fehdomat-held", "version": 1,
        "held": {"staerke": "10", "gewandheit": "8", "glueckAktiv": false, "glueck": "0", "mindestglueck": "6",
                 "extraschaden": "0", "extraverletzung": "0", "schnell": false},
        "kampfweise": "nacheinander", "monster": []})");
}

// A file of exactly the size limit is read; one byte more is refused for its
// size, not cut off and read as something else.
TEST(HeroFile, SizeLimitOnDisk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gross.fehdomat"));
    const QByteArray json = withHero();
    for (const qint64 size : {herofile::kMaxFileBytes, herofile::kMaxFileBytes + 1}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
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
    const QByteArray before = f.readAll();
    f.close();

    // Larger than the limit; once within a write buffer, once beyond it.
    for (const std::size_t rows : {20u, 200u}) {
        Sheet big = old;
        big.input.rows.assign(rows, {"12", "8", "0", false});
        QString reason;
        withSmallFileLimit([&] { reason = herofile::save(big, path); });

        EXPECT_FALSE(reason.isEmpty()) << rows;
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before) << rows;
        f.close();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("held.fehdomat")}); // no leftovers
    }
}

} // namespace

// Only a regular file is read: a pipe would hold the start until someone
// writes to it, a folder or a device is no hero file. Each is refused at once.
TEST(HeroFile, OnlyARegularFileIsRead)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("rohr.fehdomat"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Should the load wait on the pipe after all, a writer lets it go after
    // two seconds, and the test fails on the time instead of hanging.
    std::promise<void> loaded;
    std::thread writer([&, done = loaded.get_future()] {
        if (done.wait_for(std::chrono::seconds(2)) == std::future_status::ready)
            return;
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    for (const QString& path : {fifo, dir.path(), QStringLiteral("/dev/zero")}) {
        const auto started = std::chrono::steady_clock::now();
        const herofile::Loaded loaded = herofile::load(path);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << path.toStdString();
        EXPECT_FALSE(loaded.sheet) << path.toStdString();
        EXPECT_EQ(loaded.error, QStringLiteral("Die Datei kann nicht gelesen werden: Das ist keine gewöhnliche Datei."));
    }
    loaded.set_value();
    writer.join();
}
