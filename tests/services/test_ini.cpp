/*
 * Tests TZephIniFile and the Win1250 helpers. Text is parsed with SetText or SetWin1250, queried
 * with the Read* calls and changed with the Write* calls, and then either read back as Text() and
 * ToWin1250Bytes() or, when built with a file name, read by a second instance on the same path.
 * The cases cover case-insensitive names, the output layout, Polish text stored one byte per
 * character, and where a trailing comment ends a value and where quotes keep it whole.
 */
#include "services/config/zephini.h"
#include "services/utils/win1250.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const QString kPolish = QStringLiteral("ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ");
}

TEST(ZephIni, SectionsAndKeysIgnoreCaseAndKeepOrder)
{
    TZephIniFile ini;
    // The input mixes CRLF and bare LF line ends, and both must split lines.
    ini.SetText(QStringLiteral("[SQL]\r\nBaza=srv:/data/\r\nuse_key=1\r\n[gs]\nal=0\n"));
    EXPECT_EQ(ini.ReadString("sql", "BAZA", "x"), "srv:/data/");
    EXPECT_TRUE(ini.ReadBool("Sql", "USE_KEY", false));
    EXPECT_FALSE(ini.ReadBool("GS", "al", true));
    EXPECT_EQ(ini.ReadInteger("gs", "missing", 7), 7);
    ini.WriteString("GS", "AL", "1");
    ini.WriteString("nowa", "k", "v");
    // Output always uses CRLF and puts a blank line after each section. "AL" is updated in place
    // and keeps its original spelling "al". The new section "nowa" goes at the end.
    EXPECT_EQ(ini.Text(), QStringLiteral("[SQL]\r\nBaza=srv:/data/\r\nuse_key=1\r\n\r\n[gs]\r\nal=1\r\n\r\n[nowa]\r\nk=v\r\n\r\n"));
}

TEST(ZephIni, PolishTextRoundTripsThroughWin1250Blob)
{
    TZephIniFile ini;
    ini.WriteString("firma", "nazwa", kPolish);
    const QByteArray blob = ini.ToWin1250Bytes();
    EXPECT_TRUE(blob.contains("\r\n"));
    // Every character of kPolish exists in Win1250, so each one takes exactly one byte and the
    // sizes match.
    EXPECT_EQ(blob.size(), ini.Text().size());  // one byte per character
    TZephIniFile back;
    back.SetWin1250(blob);
    EXPECT_EQ(back.ReadString("FIRMA", "NAZWA", ""), kPolish);
}

TEST(ZephIni, FileBackedWritesAtOnceAndReadsBack)
{
    QTemporaryDir dir;
    // The "sub" directory is never created by the test, so the file-backed instance has to make it
    // before it writes.
    const QString fn = dir.filePath("sub/x.ini");
    {
        TZephIniFile ini(fn);
        ini.WriteString("a", "b", kPolish);
        // Both writes come from an instance that is destroyed at the closing brace. The values are
        // then read by a fresh instance on the same path.
        ini.WriteInteger("a", "n", -5);
    }
    TZephIniFile again(fn);
    EXPECT_EQ(again.ReadString("A", "B", ""), kPolish);
    EXPECT_EQ(again.ReadInteger("a", "N", 0), -5);
}

TEST(Win1250, UnrepresentableCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(ToWin1250(kPolish).size(), kPolish.size());
    EXPECT_EQ(FromWin1250(ToWin1250(kPolish)), kPolish);
    // The euro sign exists in Win1250 and is kept, while the CJK character becomes one '?'. The
    // emoji is two UTF-16 units, yet it also becomes a single '?'.
    EXPECT_EQ(Win1250Safe(QStringLiteral("a€b\u4e2dc😀d")), QStringLiteral("a€b?c?d"));
    // Characters after one that cannot be held are still converted.
    EXPECT_EQ(Win1250Safe(QStringLiteral("ж€ą")), QStringLiteral("?€ą"));
}

TEST(ZephIni, ACommentAfterAValueIsNotPartOfIt)
{
    const struct {
        const char *line;
        const char *value;
    } cases[] = {
        {"a_pass=      ; emergency password (empty = switched off)", ""},
        {"a_pass=m4rt9kq2z      ; emergency password", "m4rt9kq2z"},
        {"k=x\t;tab before it", "x"},
        {"k=a;b", "a;b"},                                    // inside a value: kept
        {"k=;x", ";x"},                                      // right after "=": kept
        {"key=a293YWxza2EkdGFqbmU=", "a293YWxza2EkdGFqbmU="},  // Base64 ends in "="
        {"k=\"a ;b\"  ; comment", "a ;b"},
        {"k=\"x\"", "x"},
        {"k=\"open", "\"open"},
        {"k=say \"hi\"", "say \"hi\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        TZephIniFile ini;
        ini.SetText(QStringLiteral("[sql]\r\n") + QString::fromUtf8(c.line) + QStringLiteral("\r\n"));
        // The key is the text before the first '='. For the Base64 case this is "key", and the
        // trailing '=' stays part of the value.
        const QString key = QString::fromUtf8(c.line).section(QLatin1Char('='), 0, 0);
        EXPECT_EQ(ini.ReadString("sql", key, "?"), QString::fromUtf8(c.value));
    }
}

// What the program writes it reads back: a value a comment would cut, or
// that has quotes of its own, goes into quotes; any other is written as is.
TEST(ZephIni, EveryValueSurvivesAWriteAndARead)
{
    QTemporaryDir dir;
    const QString fn = dir.filePath("x.ini");
    // These are values that a comment, quotes or spacing could damage: " ; " inside, a lone ";", a
    // tab before ";", quotes at both ends, a single quote mark, an empty value and values with
    // leading and trailing spaces.
    const QStringList values = {"Zakład ; oddział 2", " ;", "a\t;b", "\"cytat\"", "\"", "\"a\" ;b\"", "a;b", kPolish, "",
                                " z odstępami "};
    {
        TZephIniFile ini(fn);
        for (int i = 0; i < values.size(); ++i)
            ini.WriteString("s", QStringLiteral("k%1").arg(i), values[i]);
    }
    // Read from "[a=b] ; c": written back bare, the line would be a section.
    TZephIniFile read;
    read.SetText("[s]\r\n[a=b] ; c\r\n");
    // This reparses the text produced from the line just read, so the key "[a" must be written
    // back in a form that is not read as a section header.
    read.SetText(read.Text());
    EXPECT_EQ(read.ReadString("s", "[a", "?"), "b]");

    TZephIniFile file(fn);
    TZephIniFile blob;
    // The same file is also checked through its Win1250 bytes, so both read paths must return
    // every value.
    blob.SetWin1250(file.ToWin1250Bytes());
    for (int i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(values[i].toStdString());
        EXPECT_EQ(file.ReadString("s", QStringLiteral("k%1").arg(i), "?"), values[i]);
        EXPECT_EQ(blob.ReadString("s", QStringLiteral("k%1").arg(i), "?"), values[i]);
    }
    QFile raw(fn);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(raw.readAll());
    // k0 holds " ; ", which would start a comment, so it is quoted. k6 "a;b" has no blank before
    // ';', so it is written bare.
    EXPECT_TRUE(text.contains("k0=\"Zakład ; oddział 2\"\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("k6=a;b\r\n")) << text.toStdString();
}
