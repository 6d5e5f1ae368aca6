// The embedded resource set: the look-up by name, the names and sizes of the whole set, and the
// default own-device record.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "BinaryData.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"

namespace
{
struct ImageSize
{
    const char* name;
    int width;
    int height;
};

// The pixel sizes the views are laid out for.
const ImageSize C_imageSizes[] = {
    // The pictures of the web control sites' style sheets.
    { "Dial10X_png", 40, 20 },
    { "Dial1X_png", 40, 20 },
    { "Dial5X_png", 40, 20 },
    { "DialDown_png", 40, 22 },
    { "DialUp_png", 40, 22 },
    { "HMeterMask_png", 100, 20 },
    { "HorizontalThumb_png", 20, 40 },
    { "Image_png", 64, 64 },
    { "RotateThumb_png", 64, 64 },
    { "ToggleButtonOff_png", 60, 30 },
    { "ToggleButtonOn_png", 60, 30 },
    { "VerticalThumb_png", 40, 20 },
    { "VMeterMask_png", 20, 100 },
    { "Alert_png", 603, 603 },
    { "Refresh_png", 603, 603 },
    { "PokanaHelp_png", 228, 228 },
    { "LockIcon_png", 110, 110 },
    { "AboutIcon_png", 48, 48 },
    { "ConfigIcon_png", 48, 48 },
    { "Done_png", 48, 48 },
    { "NetworkConfigIcon_png", 48, 48 },
    { "ScreensIcon_png", 48, 48 },
    { "LogoWhiteOnBlack_png", 3840, 904 },
    { "ToviraWhiteOnBlack_png", 1855, 1000 },
    { "StopCursor_png", 20, 20 },
    { "RS232_png", 10, 8 },
    { "RS485_png", 10, 8 },
    { "Pot_png", 10, 8 },
    { "Usb_png", 10, 8 },
    { "NetworkInterface_png", 10, 8 },
    { "NetworkPortOn_png", 20, 15 },
    { "NetworkPortOff_png", 20, 15 },
    { "ReadyIcon_png", 15, 15 },
    { "ClockOkIcon_png", 30, 30 },
    { "ClockWarningIcon_png", 30, 30 },
    { "ModifiedIcon_png", 30, 30 },
    { "MuteIcon_png", 30, 30 },
    { "DanteIcon_png", 20, 20 },
    { "WarningIcon_png", 30, 30 },
    { "ErrorIcon_png", 30, 30 },
    { "HeatInfoIcon_png", 30, 30 },
    { "HeatWarningIcon_png", 30, 30 },
    { "HeatErrorIcon_png", 30, 30 },
    { "DanteErrorIcon_png", 20, 20 },
    { "PleaseWait_png", 100, 100 },
    { "Stop_png", 100, 100 },
    { "Ready_png", 100, 100 },
    { "Warning_png", 50, 50 },
    { "Tile_png", 50, 50 },
    { "TransparentTileBlack_png", 50, 50 },
    { "WebBack_png", 256, 256 },
    { "WebForward_png", 256, 256 },
    { "WebHome_png", 256, 256 },
    { "WebRefresh_png", 256, 256 },
    { "BlankImage_png", 400, 400 },
    { "LeftArrowIcon_png", 30, 30 },
    { "RightArrowIcon_png", 30, 30 },
    { "Speaker_Symbol_png", 30, 30 },
    { "Logic_Symbol_png", 30, 30 },
    { "Mic_Symbol_png", 30, 30 },
    { "Network_Symbol_png", 30, 30 },
    { "Audio_Symbol_png", 30, 30 },
    { "Dante_Symbol_png", 40, 30 },
    { "Amplifier_Symbol_png", 30, 24 },
    { "device_default_png", 150, 15 },
    { "device_dante_png", 52, 15 },
    { "device_vo232_png", 50, 20 },
    { "device_generic_png", 70, 15 },
    { "device_brivanta_png", 150, 15 },
    { "device_kaltor_control_png", 69, 50 },
    { "device_kaltor_dsp_png", 50, 21 },
    { "device_tovira_interface_png", 37, 15 },
    { "device_dormek_png", 66, 20 },
    { "device_ashley_png", 112, 15 },
    { "device_atterotech_png", 80, 15 },
    { "device_audiotechnica_png", 116, 15 },
    { "device_bose_png", 100, 15 },
    { "device_danley_png", 66, 20 },
    { "device_gss_png", 58, 20 },
    { "device_juvel_png", 62, 20 },
    { "device_karray_png", 61, 50 },
    { "device_lectrosonics_png", 50, 20 },
    { "device_mccauley_png", 69, 20 },
    { "device_nec_png", 43, 15 },
    { "device_next_png", 70, 33 },
    { "device_powersoft_png", 80, 15 },
    { "device_rcf_png", 50, 50 },
    { "device_rdl_png", 45, 20 },
    { "device_stewartaudio_png", 50, 33 },
    { "device_tascam_png", 82, 15 },
    { "device_vieta_png", 55, 15 },
    { "device_yamaha_png", 63, 15 },
    { "device_yorkville_png", 50, 50 },
    { "Error_png", 100, 100 },
    { "Lock_png", 50, 60 },
    { "Unlock_png", 50, 50 },
    // The wall controller's first logo.
    { "PLAVO_INIT_LOGO_png", 112, 112 },
    // The wall-panel pictures of the mini-panel layouts.
    { "MiniPanelK1W_png", 400, 400 },
    { "MiniPanelK1B_png", 400, 400 },
    { "MiniPanelK4W_png", 400, 400 },
    { "MiniPanelK4B_png", 400, 400 },
    { "MiniPanelB4W_png", 400, 400 },
    { "MiniPanelB4B_png", 400, 400 },
    { "MiniPanelB4K1W_png", 400, 400 },
    { "MiniPanelB4K1B_png", 400, 400 },
    { "MiniPanelB4K1S_png", 400, 400 },
    { "MiniPanelB4K1C_png", 400, 400 },
    { "MiniPanelB8W_png", 400, 400 },
    { "MiniPanelB8B_png", 400, 400 },
};

const char* const C_documentNames[] = {
    "SystemDevice_xml", "DormekControlComponentConf_xml", "DormekContainerConf_xml",
    "Dormek3rdPartyControlComponentConf_xml", "DormekGenericControlComponentConf_xml",
    "DormekDeviceModelComponentConf_xml", "DormekDSPComponentConf_xml", "DormekCTLComponentConf_xml",
    "DormekSystemComponentConf_xml", "DormekKaltorDeviceComponentConf_xml", "Dormek3rdPartyDeviceConf_xml",
    "HallvikLEDLayout_xml", "KaltorDSP24_Schematic_xml", "DalmiranteDSP8_Schematic_xml", "DalmiranteDSP16_Schematic_xml",
    // The stand-ins of the web site styles and scripts of a Dalmirante processor and a site master.
    "XButton_css", "XHome_css", "XImage_css", "XLabel_css", "XMeter_css", "XOption_css", "XPresetButton_css",
    "XRectangle_css", "XSlider_css", "XTextDial_css", "XTextBox_css", "XLed_css", "XDalmiranteBaseCore_js",
    "XButton_js", "XImage_js", "XLabel_js", "XMeter_js", "XOption_js", "XPresetButton_js", "XRectangle_js",
    "XSlider_js", "XTextDial_js", "XLed_js", "XTextBox_js",
    // The stand-ins a Brivanta site master's web site adds: its base script and server scripts.
    "XBaseCore_js", "XDSPRead_php", "XDSPReadPage_php", "XDSPUpdate_php", "XDSPWrite_php", "XLogin_php",
    // The wall-panel layouts.
    "MiniPanelK1W_xml", "MiniPanelK1B_xml", "MiniPanelK4W_xml", "MiniPanelK4B_xml", "MiniPanelB4W_xml",
    "MiniPanelB4B_xml", "MiniPanelB4K1W_xml", "MiniPanelB4K1B_xml", "MiniPanelB4K1S_xml", "MiniPanelB4K1C_xml",
    "MiniPanelB8W_xml", "MiniPanelB8B_xml",
};

// Names the system asks for that the set does not hold, and near misses of names it does hold.
const char* const C_absentNames[] = {
    "UnlockIcon_png", "zmoLogoWhiteOnBlack_png",
    "TanuaLogo_png", "WendraLogo_png", "YORIN_png", "LumetXLR_Schematic_xml",
    "done_png", "DONE_PNG", "Done.png", "Done_png ", "Done", "systemdevice_xml", "SystemDevice.xml",
};

/** The look-up's name hash: h = h * 31 + byte over the name, each byte a signed 8-bit value. */
uint32_t xnameHash(const char* name)
{
    uint32_t hash = 0;
    for (const char* p = name; *p != 0; ++p)
        hash = hash * 31u + (uint32_t) (int32_t) (int8_t) *p;
    return hash;
}

const char* xlookUp(const char* name, int& size)
{
    size = -5;
    return BinaryData::getNamedResource(name, size);
}
} // namespace

TEST(EmbeddedResources, NullAndEmptyNamesYieldNothingAndClearTheSize)
{
    int size = 0;
    EXPECT_EQ(xlookUp(nullptr, size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(xlookUp("", size), nullptr);
    EXPECT_EQ(size, 0);
}

TEST(EmbeddedResources, NamesOutsideTheSetYieldNothing)
{
    for (const char* name : C_absentNames)
    {
        SCOPED_TRACE(name);
        int size = 0;
        EXPECT_EQ(xlookUp(name, size), nullptr);
        EXPECT_EQ(size, 0);
    }
}

TEST(EmbeddedResources, ImageDataIsPngFollowedByZeroAndTheSamePointerEachTime)
{
    int size = 0;
    const char* first = xlookUp("Done_png", size);
    ASSERT_NE(first, nullptr);
    ASSERT_GT(size, 8);
    EXPECT_EQ(std::memcmp(first, "\x89PNG\r\n\x1a\n", 8), 0);
    EXPECT_EQ(first[size], 0);

    int again = 0;
    EXPECT_EQ(xlookUp("Done_png", again), first);
    EXPECT_EQ(again, size);
}

TEST(EmbeddedResources, LookUpMatchesOnTheSignedByteNameHashAlone)
{
    // The hash as the look-up computes it, checked against known values.
    EXPECT_EQ((int32_t) xnameHash("Done_png"), 1226102796);
    EXPECT_EQ((int32_t) xnameHash("Alert_png"), 541883558);
    EXPECT_EQ((int32_t) xnameHash("SystemDevice_xml"), 954066525);

    // Two other names with the hash of "Done_png": the last two bytes traded against each other,
    // once in ASCII and once with a byte from 0x80 upward (which counts as negative).
    const char* const sameHash[] = { "Done_poH", "Done_pu\x8e" };
    int doneSize = 0;
    const char* done = xlookUp("Done_png", doneSize);
    for (const char* name : sameHash)
    {
        SCOPED_TRACE(name);
        ASSERT_EQ(xnameHash(name), xnameHash("Done_png"));
        int size = 0;
        EXPECT_EQ(xlookUp(name, size), done);
        EXPECT_EQ(size, doneSize);
    }
}

TEST(EmbeddedResources, TheSetHoldsExactlyTheNamedResourcesEachReachableWithoutHashCollision)
{
    std::set<std::string> expected(std::begin(C_documentNames), std::end(C_documentNames));
    for (const auto& image : C_imageSizes)
        expected.insert(image.name);

    // The generator's list of names is used here only to see the whole set.
    std::set<std::string> held;
    std::map<uint32_t, std::string> hashes;
    std::set<const char*> pointers;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const char* name = BinaryData::namedResourceList[i];
        SCOPED_TRACE(name);
        held.insert(name);
        EXPECT_TRUE(hashes.emplace(xnameHash(name), name).second) << "same hash as " << hashes[xnameHash(name)];

        int size = 0;
        const char* data = xlookUp(name, size);
        ASSERT_NE(data, nullptr);
        EXPECT_GT(size, 0);
        EXPECT_EQ(data[size], 0);
        EXPECT_TRUE(pointers.insert(data).second);
    }
    EXPECT_EQ(held, expected);
}

TEST(EmbeddedResources, ImagesDecodeAtTheSizesTheViewsAreLaidOutFor)
{
    // Through the system's image decoder, and pixel for pixel as the toolkit's loader gives them.
    for (const auto& expected : C_imageSizes)
    {
        SCOPED_TRACE(expected.name);
        int size = 0;
        const char* data = xlookUp(expected.name, size);
        ASSERT_NE(data, nullptr);
        juce::Image image;
        ASSERT_EQ(XUtility::XdecodePNGImage(data, (size_t) size, 8192, 8192, image), DORMEK_IMAGE_DECODED);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), expected.width);
        EXPECT_EQ(image.getHeight(), expected.height);

        const juce::Image toolkit = juce::ImageFileFormat::loadFrom(data, (size_t) size);
        ASSERT_EQ(image.getFormat(), toolkit.getFormat());
        const juce::Image::BitmapData ours(image, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData theirs(toolkit, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < image.getHeight(); ++y)
            ASSERT_EQ(std::memcmp(ours.getLinePointer(y), theirs.getLinePointer(y),
                                  (size_t) (ours.pixelStride * image.getWidth())), 0) << "line " << y;
    }
}

TEST(EmbeddedResources, DefaultOwnDeviceRecordReadsAsZeroTerminatedText)
{
    int size = 0;
    const char* data = xlookUp("SystemDevice_xml", size);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(size, 470);
    ASSERT_EQ(std::strlen(data), (size_t) size);
    for (int i = 0; i < size; ++i)
        ASSERT_TRUE(data[i] > 0 && data[i] != '\r') << "byte " << i;

    const std::string text(data);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<DORMEK>\n  <DORMEK_HEADER", 0), 0u);
    // The element stands as the own device identity file writes it: on its own line, no indentation.
    EXPECT_NE(text.find("\n<DEVICE ID=\"128\" NAME=\"ZMO-DADAZ\" MODEL_NAME=\"ZMO-DADAZ\" VIRTUAL=\"FALSE\""
                        " IP=\"192.168.0.21\" MAC=\"00:00:00:00:00:80\" GATEWAY=\"0.0.0.0\""
                        " SUBNET_MASK=\"0.0.0.0\" DHCP=\"FALSE\" ACTIVE_PRESET=\"0\" PRESET_CHANGED=\"FALSE\""
                        " PRESET0=\"\" PRESET1=\"\" PRESET2=\"\" PRESET3=\"\" PRESET4=\"\" PRESET5=\"\""
                        " PRESET6=\"\" PRESET7=\"\" PRESET8=\"\">\n</DEVICE>\n</DORMEK>"),
              std::string::npos);

    // Read back as callers read it: parsed from the zero-terminated text.
    std::unique_ptr<juce::XmlElement> root = XXMLUtility::XparseXML(data, std::strlen(data), "resource:SystemDevice_xml");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTagName(), "DORMEK");
    ASSERT_EQ(root->getNumChildElements(), 2);

    const juce::XmlElement* header = root->getChildElement(0);
    EXPECT_EQ(header->getTagName(), "DORMEK_HEADER");
    EXPECT_EQ(header->getStringAttribute("XML_TYPE"), "4");
    EXPECT_TRUE(header->hasAttribute("XML_MOD_TIME"));

    const juce::XmlElement* device = root->getChildElement(1);
    EXPECT_EQ(device->getTagName(), "DEVICE");
    const std::pair<const char*, const char*> attributes[] = {
        { "ID", "128" },           { "NAME", "ZMO-DADAZ" },       { "MODEL_NAME", "ZMO-DADAZ" },
        { "VIRTUAL", "FALSE" },    { "IP", "192.168.0.21" },      { "MAC", "00:00:00:00:00:80" },
        { "GATEWAY", "0.0.0.0" },  { "SUBNET_MASK", "0.0.0.0" },  { "DHCP", "FALSE" },
        { "ACTIVE_PRESET", "0" },  { "PRESET_CHANGED", "FALSE" },
    };
    for (const auto& attribute : attributes)
        EXPECT_EQ(device->getStringAttribute(attribute.first), attribute.second) << attribute.first;
    for (int i = 0; i < 9; ++i)
    {
        const juce::String name = "PRESET" + juce::String(i);
        EXPECT_TRUE(device->hasAttribute(name)) << name;
        EXPECT_TRUE(device->getStringAttribute(name).isEmpty()) << name;
    }
    EXPECT_EQ(device->getNumAttributes(), 11 + 9);
    EXPECT_FALSE(device->hasAttribute("VERSION"));
}
