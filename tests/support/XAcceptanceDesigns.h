#pragma once
// Panel designs of the acceptance scenarios, written as XML text the way the design tool writes
// the panel file: a Kaltor control device with its pages, page 0 holding a label, a vertical slider
// bound to a DSP parameter of the Kaltor device and a meter of module type 1 on the same device.

#include <cstdint>
#include <string>

/** What the design binds and asks for; the defaults are those of the scenarios. */
struct XAcceptanceDesign
{
    /** The 64-bit physical ID of the Kaltor DSP device the widgets are bound to. */
    uint64_t deviceID = 0;
    /** Panel access password and time-out (milliseconds); none when empty / -1. */
    std::string accessPassword;
    int accessTimeoutMs = -1;
    /** Page 1's password and its time-out back to page 0 (seconds). */
    std::string pagePassword = "2468";
    int timeoutHomeSeconds = 3;
    /** Pages in all (page 0 with the widgets, page 1 locked, then plain pages). */
    int pages = 2;
    /** The text of page 0's label. */
    std::string label = "Lobby Volume";
};

/** The slider's DSP identity: module "GAIN____", module permanent ID 7, parameter 2, module type 0;
    the meter's: module "METER___", permanent ID 8, parameter 1, module type 1. Value ranges:
    slider 0 to 100, meter -60 to 0. */
namespace acceptance_design
{
const char* const C_sliderModule = "GAIN____";
const int C_sliderModuleID = 7;
const int C_sliderParameter = 2;
const char* const C_meterModule = "METER___";
const int C_meterModuleID = 8;
const int C_meterParameter = 1;
/** Where the widgets sit on the 800 x 480 page 0 (x, y, width, height). */
const int C_sliderBounds[4] = { 360, 90, 80, 320 };
const int C_meterBounds[4] = { 560, 90, 40, 320 };
const int C_labelBounds[4] = { 40, 30, 320, 40 };
/** The label text of the default design. */
const char* const C_labelText = "Lobby Volume";
} // namespace acceptance_design

/** The design's XML text. */
inline std::string XacceptanceDesignXML(const XAcceptanceDesign& design)
{
    using namespace acceptance_design;
    const std::string device = std::to_string(design.deviceID);
    const auto bounds = [](const int b[4]) {
        return " X=\"" + std::to_string(b[0]) + "\" Y=\"" + std::to_string(b[1]) + "\" WIDTH=\"" + std::to_string(b[2])
               + "\" HEIGHT=\"" + std::to_string(b[3]) + "\"";
    };
    const auto page = [](int order, const std::string& name, const std::string& extra) {
        return "<KALTOR_PANEL DEF_ID=\"130020\" COMP_ID=\"" + std::to_string(order + 1) + "\" DISPLAY_ORDER=\""
               + std::to_string(order)
               + "\" WIDTH=\"10\" HEIGHT=\"10\" COMP_COLOR=\"black\" BORDER_COLOR=\"darkslategrey\" TEXT_COLOR=\"white\" "
                 "CONTAINER_WIDTH=\"800\" CONTAINER_HEIGHT=\"480\" NAME=\""
               + name + "\"" + extra + " BG_COLOR=\"transparentBlack\" SYS=\"TRUE\">\n";
    };
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<DORMEK>\n"
                      "  <DORMEK_HEADER XML_TYPE=\"3\" XML_CONSOLE_APP=\"KaltorConsole\" XML_APP_VERSION=\"4.11.1\" "
                      "XML_OEM_ID=\"0\"></DORMEK_HEADER>\n"
                      "<KALTOR_CONTROL_DEVICE DEF_ID=\"701046\" WIDTH=\"10\" HEIGHT=\"10\" COMP_COLOR=\"black\" "
                      "BORDER_COLOR=\"darkslategrey\" TEXT_COLOR=\"white\" CONTAINER_WIDTH=\"3000\" CONTAINER_HEIGHT=\"2000\" "
                      "NAME=\"Lobby Panel\"";
    if (!design.accessPassword.empty())
        xml += " ACCESS_PASSWORD=\"" + design.accessPassword + "\"";
    if (design.accessTimeoutMs >= 0)
        xml += " ACCESS_TIMEOUT=\"" + std::to_string(design.accessTimeoutMs) + "\"";
    xml += " SCREEN_MENU=\"TRUE\" DSP_DEVICES=\"" + device + "\">\n";

    xml += page(0, "Main", "");
    xml += "<COMPONENT DEF_ID=\"112100\" COMP_ID=\"1\" DISPLAY_ORDER=\"0\"" + bounds(C_labelBounds)
           + " COMP_COLOR=\"black\" BORDER_COLOR=\"darkslategrey\" TEXT_COLOR=\"white\" LABEL_TEXT=\"" + design.label
           + "\">\n</COMPONENT>\n";
    // A widget bound to one DSP parameter of the device.
    const auto bound = [&](int definition, int id, const int b[4], const std::string& extra, const char* module,
                           int moduleID, int moduleType, int parameter) {
        return "<COMPONENT DEF_ID=\"" + std::to_string(definition) + "\" COMP_ID=\"" + std::to_string(id)
               + "\" DISPLAY_ORDER=\"" + std::to_string(id - 1) + "\"" + bounds(b)
               + " COMP_COLOR=\"black\" BORDER_COLOR=\"darkslategrey\" TEXT_COLOR=\"white\"" + extra
               + ">\n<DSP_CONTROL DSP_TYPE=\"1\" MN=\"" + module + "\" MID=\"" + std::to_string(moduleID)
               + "\" DEVICE_PHYSICAL_ID=\"" + device + "\" MT=\"" + std::to_string(moduleType) + "\" C=\"0\" A=\"0\" P=\""
               + std::to_string(parameter) + "\">\n</DSP_CONTROL>\n</COMPONENT>\n";
    };
    xml += bound(112001, 2, C_sliderBounds, " MAX=\"100\" MIN=\"0\" STEP=\"1\" DIAL_TYPE=\"2\"", C_sliderModule,
                 C_sliderModuleID, 0, C_sliderParameter);
    xml += bound(112003, 3, C_meterBounds, " MAX=\"0\" MIN=\"-60\" STEP=\"1\" METER_TYPE=\"1\"", C_meterModule,
                 C_meterModuleID, 1, C_meterParameter);
    xml += "</KALTOR_PANEL>\n";

    xml += page(1, "Locked",
                " PASSWORD=\"" + design.pagePassword + "\" TIMEOUT_HOME=\"TRUE\" TIMEOUT_TIME=\""
                    + std::to_string(design.timeoutHomeSeconds) + "\"");
    xml += "</KALTOR_PANEL>\n";
    for (int order = 2; order < design.pages; ++order)
        xml += page(order, "Page " + std::to_string(order), "") + "</KALTOR_PANEL>\n";
    return xml + "</KALTOR_CONTROL_DEVICE></DORMEK>\n";
}
