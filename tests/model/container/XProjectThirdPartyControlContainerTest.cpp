// The 3rd-party control list: which parameters it admits, how its entries are renamed (with the
// message each refusal shows), its sorted fills, and its element as written into a real file and
// read back.
#include <gtest/gtest.h>

#include "core/XLiteral.h"
#include "model/container/XProjectThirdPartyControlContainer.h"
#include "tests/model/container/XContainerTestSupport.h"

namespace
{
constexpr DormekObjectID C_listID = 130016;
constexpr DormekObjectID C_entryID = 78105;

std::unique_ptr<XProjectThirdPartyControlContainer> xmakeList()
{
    return std::unique_ptr<XProjectThirdPartyControlContainer>(
        dynamic_cast<XProjectThirdPartyControlContainer*>(XBaseObject::XcreateObject(C_listID, nullptr, nullptr)));
}

/** A parameter of module 7 ("EQ") on the device with that project ID. */
void xsetParameter(XDSPDormekParameterID& parameter, unsigned short device, unsigned char paramID,
                   unsigned char modType = 0)
{
    parameter.XsetModuleDefinitionName(juce::String("EQ"));
    parameter.XsetDeviceProjectPermID(device);
    parameter.XsetModulePermID(7);
    parameter.XsetDSPParamID(paramID);
    parameter.XsetDSPModType(modType);
}

/** Adds an entry named name exposing parameter paramID of device. */
XProjectThirdPartyControlComponent* xaddEntry(XProjectThirdPartyControlContainer& list, const juce::String& name,
                                              unsigned short device, unsigned char paramID)
{
    auto* entry = dynamic_cast<XProjectThirdPartyControlComponent*>(
        XBaseObject::XcreateObject(C_entryID, list.XgetContainerObject(), nullptr));
    if (entry == nullptr)
        return nullptr;
    entry->XsetName(name);
    xsetParameter(entry->parameter, device, paramID);
    list.XaddChild(entry);
    return entry;
}

juce::String xfilled(XProjectThirdPartyControlContainer& list, bool byName,
                     juce::Array<XProjectThirdPartyControlComponent*> filled = {})
{
    list.Xfill3rdPartyControlList(filled, byName);
    return XjoinedNames(filled);
}
} // namespace

TEST(XProjectThirdPartyControlContainer, EveryFactoryIDMakesItsClass)
{
    for (const int id : { 78104, 130016 })
    {
        std::unique_ptr<XBaseObject> object(XBaseObject::XcreateObject(id, nullptr, nullptr));
        auto* list = dynamic_cast<XProjectThirdPartyControlContainer*>(object.get());
        ASSERT_NE(list, nullptr) << id;
        EXPECT_NE(list->XgetUniqueNameRegistry(), nullptr) << id;
        EXPECT_EQ(list->treeKind, 0);
    }
    for (const int id : { 78105, 114000 })
    {
        std::unique_ptr<XBaseObject> object(XBaseObject::XcreateObject(id, nullptr, nullptr));
        auto* entry = dynamic_cast<XProjectThirdPartyControlComponent*>(object.get());
        ASSERT_NE(entry, nullptr) << id;
        EXPECT_EQ(entry->precision, 0);
        EXPECT_EQ(entry->name, "Name");
    }
}

TEST(XProjectThirdPartyControlContainer, AdmitsAndRenamesWithTheMessageOfEachRefusal)
{
    auto list = xmakeList();
    XDSPDormekParameterID gain, mute, other, broadcast;
    xsetParameter(gain, 2, 1);
    xsetParameter(mute, 1, 2);
    xsetParameter(other, 2, 3);
    xsetParameter(broadcast, 2, 4, 1);
    const juce::String untouched = "untouched";
    juce::String error = untouched;
    EXPECT_FALSE(list->XaddControlParameterOkay(&broadcast, error)) << "even on an empty list";
    EXPECT_EQ(error, XLiteral::XgetText(270));
    EXPECT_EQ(error, "Control parameter not supported by 3rd party control protocol.");

    ASSERT_NE(xaddEntry(*list, "Gain_1", 2, 1), nullptr);
    ASSERT_NE(xaddEntry(*list, "Mute_1", 1, 2), nullptr);
    struct Admit
    {
        XDSPDormekParameterID* parameter;
        bool okay;
        const char* message;
    };
    const Admit admits[] = {
        { &gain, false, "Control parameter already exists." },
        { &other, true, "untouched" },
        { &broadcast, false, "Control parameter not supported by 3rd party control protocol." },
        { nullptr, false, "Control parameter not supported by 3rd party control protocol." },
    };
    for (const auto& a : admits)
    {
        error = untouched;
        EXPECT_EQ(list->XaddControlParameterOkay(a.parameter, error), a.okay) << a.message;
        EXPECT_EQ(error, a.message);
    }

    // In order: each row sees the names the rows before it left.
    struct Rename
    {
        XDSPDormekParameterID* parameter;
        const char* newName;
        bool okay;
        const char* message;
        const char* names; // the entries' names afterwards
    };
    const Rename renames[] = {
        { &gain, "Gain_1", true, "untouched", "Gain_1,Mute_1" },
        { &gain, "mute_1", false, "Control object name has already been used. Please select a different name.",
          "Gain_1,Mute_1" },
        { &gain, "GAIN_1", false, "Control object name has already been used. Please select a different name.",
          "Gain_1,Mute_1" },
        { &gain, "", false, "Control object name cannot be empty. Please retry.", "Gain_1,Mute_1" },
        { &other, "Free", false, "Cannot rename control object. Object NOT found.", "Gain_1,Mute_1" },
        { &other, "", false, "Cannot rename control object. Object NOT found.", "Gain_1,Mute_1" },
        { &gain, "Level", true, "untouched", "Level,Mute_1" },
        { &mute, "gain_1", true, "untouched", "Level,gain_1" }, // the old name was given back
        { &mute, "level", false, "Control object name has already been used. Please select a different name.",
          "Level,gain_1" },
    };
    for (const auto& r : renames)
    {
        error = untouched;
        EXPECT_EQ(list->XrenameControlObjectName(r.parameter, r.newName, error), r.okay) << r.newName;
        EXPECT_EQ(error, r.message) << r.newName;
        EXPECT_EQ(XchildNames(*list).joinIntoString(","), r.names) << r.newName;
    }
    for (const char* held : { "LEVEL", "Gain_1" })
        EXPECT_TRUE(list->XgetUniqueNameRegistry()->XisNameUsed(held)) << held;
    EXPECT_FALSE(list->XgetUniqueNameRegistry()->XisNameUsed("Mute_1"));
}

TEST(XProjectThirdPartyControlContainer, FillsByDeviceOrByNameAfterTheEqualEntryTheSearchMeets)
{
    struct Case
    {
        std::vector<std::pair<const char*, unsigned short>> entries; // name, device, in child order
        bool byName;
        bool twice; // the list handed in holds the entries already
        const char* filled;
    };
    const Case cases[] = {
        { { { "c", 2 }, { "a", 1 }, { "b", 2 }, { "d", 2 } }, false, false, "a,c,d,b" },
        { { { "x", 9 }, { "y", 3 }, { "z", 0 } }, false, false, "z,y,x" },
        { { { "b", 1 }, { "C", 1 }, { "a", 1 } }, true, false, "C,a,b" },
        { { { "b", 5 }, { "a", 4 } }, false, true, "a,a,b,b" },
    };
    for (const auto& c : cases)
    {
        auto list = xmakeList();
        unsigned char paramID = 0;
        for (const auto& [name, device] : c.entries)
            ASSERT_NE(xaddEntry(*list, name, device, ++paramID), nullptr);
        juce::Array<XProjectThirdPartyControlComponent*> first;
        if (c.twice)
            list->Xfill3rdPartyControlList(first, c.byName);
        EXPECT_EQ(xfilled(*list, c.byName, first), c.filled);
    }
}

TEST(XProjectThirdPartyControlContainer, ListSavesAndReadsBackByteForByteAndCopiesKeepTheEntry)
{
    XLoggingAppFolder folder;
    auto list = xmakeList();
    list->XsetName("Outside & <control>");
    auto* gain = xaddEntry(*list, "Gain \"main\"", 3, 1);
    gain->precision = 3;
    gain->parameter.dspType = DORMEK_DSP_TYPE_KALTOR;
    xaddEntry(*list, "Mute", 4, 2)->precision = -1;
    const juce::String written = XwriteToFile(*list, folder.file("list.xml"));
    EXPECT_TRUE(written.startsWith("\n<THIRD_PARTY_CONTROL DEF_ID=\"130016\"")) << written;
    EXPECT_TRUE(written.contains(" NAME=\"Outside &amp; &lt;control&gt;\"")) << written;
    EXPECT_TRUE(written.contains("\n<THIRD_PARTY_CONTROL_OBJECT DEF_ID=\"78105\"")) << written;
    EXPECT_TRUE(written.contains(" NAME=\"Gain &quot;main&quot;\" PRECISION=\"3\" DSP_TYPE=\"1\"")) << written;
    EXPECT_TRUE(written.contains(" PRECISION=\"-1\" DSP_TYPE=\"0\"")) << written;
    EXPECT_TRUE(written.endsWith("\n</THIRD_PARTY_CONTROL_OBJECT>\n</THIRD_PARTY_CONTROL>")) << written;

    auto read = xmakeList();
    auto element = XtestParseXML(folder.file("list.xml"));
    ASSERT_TRUE(element != nullptr && read->XloadXML(element.get()));
    ASSERT_EQ(read->XgetChildren().size(), 2);
    auto* back = dynamic_cast<XProjectThirdPartyControlComponent*>(read->XgetChildren()[0]);
    EXPECT_EQ(back->precision, 3);
    EXPECT_TRUE(back->parameter.XisTheSame(&gain->parameter));
    EXPECT_EQ(XwriteToFile(*read, folder.file("again.xml")), written);

    // A copy (undo of a deletion, paste) keeps name, parameter and precision; other targets are logged.
    XProjectThirdPartyControlComponent copy;
    gain->XobjectClone(&copy, false);
    EXPECT_EQ(copy.name, gain->name);
    EXPECT_EQ(copy.precision, 3);
    EXPECT_TRUE(copy.parameter.XisTheSame(&gain->parameter));
    XNamedComponent named;
    gain->XobjectClone(&named, false);
    EXPECT_EQ(named.name, gain->name);
    EXPECT_TRUE(folder.logMessages().contains("XProjectThirdPartyControlComponent::XobjectClone: Invalid object type!"));
}

TEST(XProjectThirdPartyControlContainer, ReadingTakesDefaultsIgnoresOtherElementsAndMakesNamesUnique)
{
    auto list = xmakeList();
    auto element = XparseForTest("<THIRD_PARTY_CONTROL><CONTROL DEF_ID=\"78105\" NAME=\"Ignored\"/>"
                                 "<THIRD_PARTY_CONTROL_OBJECT DEF_ID=\"78105\" NAME=\"Gain\"/>"
                                 "<THIRD_PARTY_CONTROL_OBJECT DEF_ID=\"114000\" NAME=\"GAIN\" precision=\"4\"/>"
                                 "</THIRD_PARTY_CONTROL>");
    ASSERT_TRUE(list->XloadXML(element.get()));
    ASSERT_EQ(XchildNames(*list), juce::StringArray("Gain", "GAIN-1"));
    for (auto* child : list->XgetChildren())
        EXPECT_EQ(dynamic_cast<XProjectThirdPartyControlComponent*>(child)->precision, 0) << "names match exactly";
}
