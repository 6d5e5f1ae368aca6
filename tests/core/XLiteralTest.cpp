#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>
#include <climits>
#include "core/XLiteral.h"

namespace
{
enum Language { english, simplifiedChinese, traditionalChinese, german, italian, french, spanish };

juce::String utf8(const char* text) { return juce::String::fromUTF8(text); }

// Keeps the process-wide current language as it was before each test.
class XLiteralTest : public ::testing::Test
{
protected:
    void TearDown() override { XLiteral::C_CurrentLanguage = savedLanguage; }
    const int savedLanguage = XLiteral::C_CurrentLanguage;
};
}

TEST_F(XLiteralTest, TableHolds496EntriesAndEveryEnglishTextAsWritten)
{
    ASSERT_EQ(XLiteral::C_textCount, 3472);

    // MD5 of every text as UTF-8 followed by a zero byte, element order, computed with Python from
    // the written table; entry 493's English text (a notice worded for this table) counts as empty.
    juce::MemoryOutputStream bytes;
    int englishTexts = 0;
    for (int element = 0; element < XLiteral::C_textCount; ++element)
    {
        if (element % 7 == 0 && XLiteral::C_Literal[element].isNotEmpty())
            ++englishTexts;
        if (element != 493 * 7)
            bytes << XLiteral::C_Literal[element];
        bytes.writeByte(0);
    }
    EXPECT_EQ(juce::MD5(bytes.getData(), bytes.getDataSize()).toHexString(),
              "abd7943a6f314fc9a1fe8c29bee21944");
    EXPECT_EQ(englishTexts, 479);
    EXPECT_TRUE(XLiteral::C_Literal[493 * 7].contains("recovery mode"));
}

TEST_F(XLiteralTest, TranslationsOnlyWhereAnEnglishTextExistsAndNoneInItalian)
{
    for (int entry = 0; entry < XLiteral::C_entryCount; ++entry)
    {
        EXPECT_TRUE(XLiteral::C_Literal[entry * 7 + italian].isEmpty()) << entry;
        if (XLiteral::C_Literal[entry * 7].isEmpty())
            for (int language = 0; language < XLiteral::C_languageCount; ++language)
                EXPECT_TRUE(XLiteral::C_Literal[entry * 7 + language].isEmpty()) << entry;
    }
}

TEST_F(XLiteralTest, SamplesInAllSevenLanguagesWithEnglishFallBack)
{
    struct Case { int entry; int language; const char* expected; };
    const Case cases[] = {
        { 12, english, "Device \"" },
        { 12, simplifiedChinese, "设备 \"" },
        { 12, traditionalChinese, "設備 \"" },
        { 12, german, "Gerät \"" },
        { 12, italian, "Device \"" },
        { 12, french, "Appareil \"" },
        { 12, spanish, "Dispositivo \"" },
        { 23, simplifiedChinese, "Detected Old Greyharbor Designer project file. Will convert it to New "
                                 "Greyharbor Designer File.\n\nDo you want to proceed?" },
        { 23, spanish, "Detectado un archivo antíguo de proyecto de Greyharbor Designer. ¡Será convertido "
                       "en un archivo de Greyharbor Designer nuevo!\n\n¿Desea continuar?" },
        { 36, german, "\nMöchten Sie fortfahren?" },
        { 36, french, "\nVoulez-vous continuer ?" },
        { 71, english, "Internal Error. Code=" },
        { 71, traditionalChinese, "內部錯誤！代碼=" },
        { 71, french, "Erreur interne ! Code = " },
        { 71, spanish, "¡Error interno! Código=" },
        { 340, german, "Dieses Control Panel unterstützt keine Kaltor Control Komponenten." },
        { 340, french, "This control panel does not support Kaltor based control components." },
        { 491, simplifiedChinese, ".名称不能超过32个字符" },
        { 491, german, ".name cannot be more than 32 characters" },
        // Blanks and line breaks at either end, and inside, belong to the text.
        { 100, english, " to " },
        { 163, german, "Signal loop has been detected.  Cannot add in such link." },
        { 174, simplifiedChinese, "     Loading DSP Device " },
        { 8, english, "\n\nError Setting Project ONLINE:\n\nPlease fix the following error and retry.\n\n" },
        { 238, spanish, "\n This could be because the TCP connection is being held by another application. "
                        "Please exit any other control applications and retry." },
        { 432, english, "has already been used by another wire.\n\nPlease choose a different name." },
        { 414, traditionalChinese, "." },
        { 495, english, "Note that the maximum phantom power made available is 100mA for the device. Please "
                        "calculate the total current draw across all phantom power microphones using the "
                        "microphone specifications and ensure it is below this limitation to prevent power "
                        "shutdown and possible hardware damage." },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(XLiteral::XgetText(c.entry, c.language), utf8(c.expected))
            << "entry " << c.entry << " language " << c.language;

        XLiteral::C_CurrentLanguage = c.language;
        EXPECT_EQ(XLiteral::XgetText(c.entry), utf8(c.expected)) << "entry " << c.entry;
    }
}

TEST_F(XLiteralTest, ItalianShowsEnglishEverywhereAndWingIsTheSameInEveryLanguage)
{
    for (int entry = 0; entry < XLiteral::C_entryCount; ++entry)
        EXPECT_EQ(XLiteral::XgetText(entry, italian), XLiteral::C_Literal[entry * 7]) << entry;

    for (int entry : { 202, 203, 204 })
        for (int language = 0; language < XLiteral::C_languageCount; ++language)
            EXPECT_EQ(XLiteral::XgetText(entry, language), "Wing");
}

TEST_F(XLiteralTest, EntriesWithoutTextAndNumbersPastTheTableYieldTheEmptyText)
{
    for (int entry : { 171, 212, 219, 297, 367, 380, 438, 470 })
        for (int language = 0; language < XLiteral::C_languageCount; ++language)
            EXPECT_TRUE(XLiteral::XgetText(entry, language).isEmpty()) << entry;

    EXPECT_EQ(XLiteral::XgetText(490, english), "name cannot be empty.");
    for (int entry : { 496, 497, 3472, INT_MAX, -1, -7, INT_MIN })
        for (int language : { 0, 6, 7, -1 })
            EXPECT_TRUE(XLiteral::XgetText(entry, language).isEmpty()) << entry;
}

TEST_F(XLiteralTest, LanguageOutsideTheColumnsReadsEnglishOfTheSameEntry)
{
    // Entry 495 is the last: a language index past its row must not reach past the table.
    for (int language : { 7, 8, 100, INT_MAX, -1, -6, INT_MIN })
    {
        EXPECT_EQ(XLiteral::XgetText(12, language), "Device \"") << language;
        EXPECT_EQ(XLiteral::XgetText(495, language), XLiteral::C_Literal[495 * 7]) << language;
        EXPECT_EQ(XLiteral::XgetText(0, language), "Please select the project file to open.") << language;

        XLiteral::C_CurrentLanguage = language;
        EXPECT_EQ(XLiteral::XgetText(71), "Internal Error. Code=") << language;
    }
}

TEST_F(XLiteralTest, JoinedTextsKeepTheirOwnSeparators)
{
    XLiteral::C_CurrentLanguage = english;
    EXPECT_EQ(XLiteral::XgetText(12) + "Amp 1" + XLiteral::XgetText(15),
              "Device \"Amp 1\" is NOT mapped to a physical device Yet. please map device to a physical device.");
    EXPECT_EQ(XLiteral::XgetText(71) + "DSP0001", "Internal Error. Code=DSP0001");
    EXPECT_EQ(XLiteral::XgetText(412) + "8" + XLiteral::XgetText(414),
              "The number of analog input channels is limited to a maximum of 8.");

    XLiteral::C_CurrentLanguage = french;
    EXPECT_EQ(XLiteral::XgetText(71) + "DSP0001", "Erreur interne ! Code = DSP0001");
}
