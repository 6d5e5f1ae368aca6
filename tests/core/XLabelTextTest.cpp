#include <gtest/gtest.h>
#include <climits>
#include <vector>
#include "core/XLabelText.h"

namespace
{
// Sets the current language for one test and puts the previous one back afterwards.
class XLabelTextLanguage : public ::testing::Test
{
protected:
    void TearDown() override { XLabelText::C_CurrentLanguage = savedLanguage; }

    static std::string xtextIn(int language, int entry)
    {
        XLabelText::C_CurrentLanguage = language;
        return XLabelText::XgetText(entry).toStdString();
    }

    static bool xliesInTable(const juce::String& text)
    {
        const juce::String* first = &XLabelText::C_LabelText[0];
        const juce::String* end = first + XLabelText::C_entryCount * XLabelText::C_languageCount;
        return &text >= first && &text < end;
    }

    int savedLanguage = XLabelText::C_CurrentLanguage;
};

int xnonEmptyIn(int language)
{
    int count = 0;
    for (int entry = 0; entry < XLabelText::C_entryCount; ++entry)
        if (XLabelText::C_LabelText[entry * XLabelText::C_languageCount + language].isNotEmpty())
            ++count;
    return count;
}

std::vector<int> xenglishEntriesWhere(bool (*test)(const juce::String&))
{
    std::vector<int> entries;
    for (int entry = 0; entry < XLabelText::C_entryCount; ++entry)
        if (test(XLabelText::C_LabelText[entry * XLabelText::C_languageCount]))
            entries.push_back(entry);
    return entries;
}
} // namespace

TEST(XLabelText, TableHoldsTheEnglishTextOf983EntriesAndNoTranslationWithoutIt)
{
    EXPECT_EQ(XLabelText::C_entryCount, 1010);
    EXPECT_EQ(XLabelText::C_languageCount, 7);
    EXPECT_EQ(xnonEmptyIn(0), 983);

    const std::vector<int> emptyEnglish { 108, 110, 125, 157, 158, 169, 303, 456, 457, 808, 809, 810, 811, 812,
                                          813, 814, 815, 818, 843, 939, 1003, 1004, 1005, 1006, 1007, 1008, 1009 };
    EXPECT_EQ(xenglishEntriesWhere([](const juce::String& t) { return t.isEmpty(); }), emptyEnglish);

    // Per-column counts of a fully translated table; the columns here hold only the translations
    // known so far, and never more than these.
    const int translatedAtMost[XLabelText::C_languageCount] = { 983, 969, 968, 766, 2, 690, 691 };
    for (int language = 1; language < XLabelText::C_languageCount; ++language)
    {
        EXPECT_LE(xnonEmptyIn(language), translatedAtMost[language]) << "language " << language;
        for (int entry : emptyEnglish)
            EXPECT_TRUE(XLabelText::C_LabelText[entry * 7 + language].isEmpty()) << entry << "/" << language;
    }
}

TEST(XLabelText, EnglishTextsKeepTheirEndBlanksAndLineBreaks)
{
    const std::vector<int> withBlanks { 161, 162, 163, 168, 176, 284, 285, 298, 310, 338, 525, 601, 621, 622, 624, 626, 647,
                                        675, 722, 748, 767, 770, 771, 779, 826, 870, 906, 907, 910, 911, 912, 925, 934 };
    EXPECT_EQ(xenglishEntriesWhere([](const juce::String& t) { return t != t.trim(); }), withBlanks);

    const std::vector<int> withLineBreaks { 177, 184, 274, 275, 533, 624, 654, 723, 726, 727, 731, 741, 757, 778 };
    EXPECT_EQ(xenglishEntriesWhere([](const juce::String& t) { return t.containsChar('\n'); }), withLineBreaks);

    EXPECT_EQ(xenglishEntriesWhere([](const juce::String& t) { return t.containsChar('\\') || t.containsChar('\t'); }),
              std::vector<int> {});
}

TEST_F(XLabelTextLanguage, EntriesReadInEveryLanguageWithEnglishWhereTheTranslationIsEmpty)
{
    struct Case
    {
        int entry;
        const char* texts[7];
    };
    const Case cases[] = {
        { 0, { "Network View", "网络模式", "網絡模式", "Netzwerk", "Network View", "Vue Réseau", "Visualización Red" } },
        { 86, { "Kaltor Processors", "Kaltor处理器", "Kaltor處理器", "Kaltor Prozessoren", "Kaltor Processors",
                "Processeurs Kaltor", "Procesadores Kaltor" } },
        { 103, { "Network IO", "Network IO", "Network IO", "Network IO", "Network IO", "Network IO", "Network IO" } },
        { 161, { "Data Mem ", "数据内存 ", "數據內存 ", "Data Mem ", "Data Mem ", "Mémoire Données ", "Dato Mem " } },
        { 569, { "Company :", "公司名称：", "公司名稱：", "Firmen :", "Firma : ", "Société :", "Empresa :" } },
        { 651, { "Select...", "选择…", "選擇…", "Auswählen. . .", "Select...", "Sélectionner...", "Seleccione ..." } },
        { 770, { "Start ", "开始", "開始", "Start ", "Start ", "Start ", "Start " } },
        { 771, { "Stop ", "停止", "停止", "Stop ", "Stop ", "Stop ", "Stop " } },
        { 772, { "Network Statistic", "网络统计", "網絡統計", "Netzwerkstatisik", "Network Statistic",
                 "Network Statistic", "Network Statistic" } },
        { 826, { "Edit Pokana Design : ", "编辑Pokana : ", "編輯Pokana : ", "Edit Pokana Design : ",
                 "Edit Pokana Design : ", "Edit Pokana Design : ", "Edit Pokana Design : " } },
        { 499, { "Change 3rd Party Control Object Name : \"", "Change 3rd Party Control Object Name : \"",
                 "Change 3rd Party Control Object Name : \"", "Change 3rd Party Control Object Name : \"",
                 "Change 3rd Party Control Object Name : \"", "Change 3rd Party Control Object Name : \"",
                 "Change 3rd Party Control Object Name : \"" } },
    };
    for (const auto& c : cases)
        for (int language = 0; language < 7; ++language)
            EXPECT_EQ(xtextIn(language, c.entry), c.texts[language]) << "entry " << c.entry << " language " << language;
}

TEST_F(XLabelTextLanguage, TextsStandExactlyAsWrittenAndJoinAsTheyStand)
{
    EXPECT_EQ(xtextIn(0, 624), "FIRMWARE UPDATE IN PROGRESS.\nThis may take up to 10 minutes.\nDO NOT power off the "
                               "device. When complete,\ndevice will come back online.\n \n ");
    EXPECT_EQ(xtextIn(0, 675), "    WARNING       Device Physical card configuration does not match with Design.");
    EXPECT_EQ(xtextIn(0, 184), "You can Drag & Drop single or multiple IO points to connect up Dante flow.\n\n"
                               "Or you can click on the matrix point to connect or disconnect flow");
    EXPECT_EQ(xtextIn(0, 517), "Start \"Network View\"");
    EXPECT_EQ(xtextIn(0, 160), "MIPs %");
    EXPECT_EQ(xtextIn(0, 122), "# of Input");

    // The memory rows of the property sheet and the loop-test button join texts as they stand.
    XLabelText::C_CurrentLanguage = 5;
    EXPECT_EQ((XLabelText::XgetText(161) + "A").toStdString(), "Mémoire Données A");
    EXPECT_EQ((XLabelText::XgetText(770) + XLabelText::XgetText(772)).toStdString(), "Start Network Statistic");
    XLabelText::C_CurrentLanguage = 1;
    EXPECT_EQ((XLabelText::XgetText(770) + XLabelText::XgetText(772)).toStdString(), "开始网络统计");
}

TEST_F(XLabelTextLanguage, EntryNumbersNameTheirOwnEntriesEvenWhereTextsRepeat)
{
    EXPECT_EQ(XLABEL_256_READING_CURRENT_VALUE, 256);
    EXPECT_EQ(xtextIn(0, XLABEL_256_READING_CURRENT_VALUE), "Reading Current Value");
    EXPECT_EQ(XLABEL_489_LOADING_3RD_PARTY_CONFIG, 489);
    EXPECT_EQ(XLABEL_832_LOADING_3RD_PARTY_CONFIG, 832);
    EXPECT_EQ(xtextIn(0, 489), xtextIn(0, 832));
    EXPECT_NE(&XLabelText::XgetText(489), &XLabelText::XgetText(832));
    XLabelText::C_CurrentLanguage = 5;
    EXPECT_EQ(&XLabelText::XgetText(161), &XLabelText::C_LabelText[161 * 7 + 5]);
}

TEST_F(XLabelTextLanguage, EmptyEntriesStayEmptyAndNumbersPastTheTableReadAsUnknown)
{
    for (int entry : { 108, 110, 125, 157, 158, 169, 303, 843, 1003, 1009 })
        for (int language = 0; language < 7; ++language)
            EXPECT_EQ(xtextIn(language, entry), "") << "entry " << entry << " language " << language;

    EXPECT_EQ(d_UnknownLabel.toStdString(), "*** Unknown ***");
    for (int entry : { 1010, 1011, 5000, INT_MAX, -1, INT_MIN })
    {
        EXPECT_EQ(xtextIn(3, entry), "*** Unknown ***") << "entry " << entry;
        EXPECT_EQ(&XLabelText::XgetText(entry), &d_UnknownLabel);
    }
}

TEST_F(XLabelTextLanguage, LanguageOutsideTheColumnsReadsEnglishAndStaysInsideTheTable)
{
    for (int language : { 7, 8, 100, INT_MAX, -1, INT_MIN })
    {
        EXPECT_EQ(xtextIn(language, 0), "Network View") << "language " << language;
        EXPECT_EQ(xtextIn(language, 569), "Company :") << "language " << language;
        for (int entry : { 0, 569, 1008, 1009 })
            EXPECT_TRUE(xliesInTable(XLabelText::XgetText(entry))) << "entry " << entry << " language " << language;
    }
}
