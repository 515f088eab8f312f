#include "services/config/zephini.h"
#include "services/utils/win1250.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const QString kPolish = QStringLiteral("ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ");
}

TEST(ZephIni, SectionsAndKeysIgnoreCaseAndKeepOrder)
{
    TZephIniFile ini;
    ini.SetText(QStringLiteral("[SQL]\r\nBaza=srv:/data/\r\nuse_key=1\r\n[gs]\nal=0\n"));
    EXPECT_EQ(ini.ReadString("sql", "BAZA", "x"), "srv:/data/");
    EXPECT_TRUE(ini.ReadBool("Sql", "USE_KEY", false));
    EXPECT_FALSE(ini.ReadBool("GS", "al", true));
    EXPECT_EQ(ini.ReadInteger("gs", "missing", 7), 7);
    ini.WriteString("GS", "AL", "1");
    ini.WriteString("nowa", "k", "v");
    EXPECT_EQ(ini.Text(), QStringLiteral("[SQL]\r\nBaza=srv:/data/\r\nuse_key=1\r\n\r\n[gs]\r\nal=1\r\n\r\n[nowa]\r\nk=v\r\n\r\n"));
}

TEST(ZephIni, PolishTextRoundTripsThroughWin1250Blob)
{
    TZephIniFile ini;
    ini.WriteString("firma", "nazwa", kPolish);
    const QByteArray blob = ini.ToWin1250Bytes();
    EXPECT_TRUE(blob.contains("\r\n"));
    EXPECT_EQ(blob.size(), ini.Text().size());  // one byte per character
    TZephIniFile back;
    back.SetWin1250(blob);
    EXPECT_EQ(back.ReadString("FIRMA", "NAZWA", ""), kPolish);
}

TEST(ZephIni, FileBackedWritesAtOnceAndReadsBack)
{
    QTemporaryDir dir;
    const QString fn = dir.filePath("sub/x.ini");
    {
        TZephIniFile ini(fn);
        ini.WriteString("a", "b", kPolish);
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
    EXPECT_EQ(Win1250Safe(QStringLiteral("a€b\u4e2dc😀d")), QStringLiteral("a€b?c?d"));
    // Characters after one that cannot be held are still converted.
    EXPECT_EQ(Win1250Safe(QStringLiteral("ж€ą")), QStringLiteral("?€ą"));
}
