// Data: the signal types of I/O points and the point elements each component family accepts.

#include "model/component/XComponentVocabulary.h"

// Indexed by DormekIOType, so entries must keep the order of the enum. Names repeat ("Logic" is
// types 1 and 5, "Control" 6 and 8), so a type cannot be found from its name.
const juce::String XComponentVocabulary::C_IOTypeName[C_IOTypeCount] = {
    "Audio", "Logic", "Dante", "Net Logic", "Audio", "Logic", "Control", "Net Control", "Control", "Network", "RS232",
    "RS485", "POT", "Dante Detail", "H/W Audio", "H/W Logic", "H/W Control", "Controller Logic", "Controller Numeric",
    "Controller Byte Stream", "USB",
};

const int XComponentVocabulary::C_IOTypeToObjectID[C_IOTypeCount] = {
    280000, 280001, 280002, 280003, 280004, 280005, 280006, 280007, 280008, 280009, 280010,
    280011, 280012, 280013, 280014, 280015, 280016, 280017, 280018, 280019, 280020,
};

// Not a plain offset from the type. Hardware types 14, 15 and 16 reuse the local links 290000,
// 290001 and 290006, matching XlinkElementName; the types after them therefore sit three lower, as
// type 17 with 290014.
const int XComponentVocabulary::C_IOTypeToLinkObjectID[C_IOTypeCount] = {
    290000, 290001, 290002, 290003, 290004, 290005, 290006, 290007, 290008, 290009, 290010,
    290011, 290012, 290013, 290000, 290001, 290006, 290014, 290015, 290016, 290017,
};

// The accepted-name lists below spell these prefixes out again. A prefix changed only here would
// make points save under names that loading does not recognise.
const juce::String XComponentVocabulary::C_IOTypePrefix[C_IOTypeCount] = {
    "LA", "LL", "NA", "NL", "SA", "SL", "LC", "NC", "SC", "SE", "S232",
    "S485", "SPOT", "DD", "PA", "PL", "PC", "CL", "CN", "CB", "SUSB",
};

const juce::String XComponentVocabulary::C_DSPAllowedInputIO[C_DSPPointListLength] = {
    "LA_IN", "LL_IN", "LC_IN", "PA_IN", "PL_IN", "PC_IN", "SA_IN", "SL_IN", "SC_IN",
};
const juce::String XComponentVocabulary::C_DSPAllowedOutputIO[C_DSPPointListLength] = {
    "LA_OUT", "LL_OUT", "LC_OUT", "PA_OUT", "PL_OUT", "PC_OUT", "SA_OUT", "SL_OUT", "SC_OUT",
};
// Has no in-out names for PA, PL and PC, so an index does not mean the same signal type in all
// three lists: index 3 is "PA_IN" but "SA_INOUT". Classification returns only a direction, so this
// does no harm.
const juce::String XComponentVocabulary::C_DSPAllowedInputOutputIO[C_DSPPointListLength] = {
    "LA_INOUT", "LL_INOUT", "LC_INOUT", "SA_INOUT", "SL_INOUT", "SC_INOUT", "", "", "",
};

// The prefixes of types 17, 18 and 19 only.
const juce::String XComponentVocabulary::C_CTLAllowedInputIO[C_CTLPointListLength] = { "CL_IN", "CN_IN", "CB_IN" };
const juce::String XComponentVocabulary::C_CTLAllowedOutputIO[C_CTLPointListLength] = { "CL_OUT", "CN_OUT", "CB_OUT" };
const juce::String XComponentVocabulary::C_CTLAllowedInputOutputIO[C_CTLPointListLength] = {
    "CL_INOUT", "CN_INOUT", "CB_INOUT",
};

// Adjacent string literals are joined, so SUFFIX must be a literal: "S232" with "_IN" becomes
// "S232_IN". It yields 11 names, the number C_SystemPointListLength states.
#define DZ_SYSTEM_POINTS(SUFFIX)                                                                                    \
    {                                                                                                               \
        "SA" SUFFIX, "SL" SUFFIX, "SC" SUFFIX, "NA" SUFFIX, "NL" SUFFIX, "NC" SUFFIX, "SE" SUFFIX, "S232" SUFFIX,   \
            "S485" SUFFIX, "SPOT" SUFFIX, "SUSB" SUFFIX                                                             \
    }
const juce::String XComponentVocabulary::C_SystemAllowedInputIO[C_SystemPointListLength] = DZ_SYSTEM_POINTS("_IN");
const juce::String XComponentVocabulary::C_SystemAllowedOutputIO[C_SystemPointListLength] = DZ_SYSTEM_POINTS("_OUT");
const juce::String XComponentVocabulary::C_SystemAllowedInputOutputIO[C_SystemPointListLength] = DZ_SYSTEM_POINTS("_INOUT");
// Separate arrays from the system ones, though filled alike; both share one length constant.
const juce::String XComponentVocabulary::C_DeviceAllowedInputIO[C_SystemPointListLength] = DZ_SYSTEM_POINTS("_IN");
const juce::String XComponentVocabulary::C_DeviceAllowedOutputIO[C_SystemPointListLength] = DZ_SYSTEM_POINTS("_OUT");
const juce::String XComponentVocabulary::C_DeviceAllowedInputOutputIO[C_SystemPointListLength] = DZ_SYSTEM_POINTS("_INOUT");
#undef DZ_SYSTEM_POINTS

// Position is the card's order and value is the type: index 1 holds type 2, index 2 holds type 5.
const int XComponentVocabulary::C_IOTypeMapping[C_IOTypeMappingCount] = { 4, 2, 5, 3, 8, 7, 9, 10, 11, 12, 13, 20 };

// Local audio, logic and control, then the three controller types.
const int XComponentVocabulary::C_userPointTypes[C_userPointTypeCount] = { 0, 1, 6, 17, 18, 19 };
