#pragma once
// A connectivity component whose points are built from its object definition: the definition gives
// the points per group, signal type and direction, and the component chooses how often its input
// group and its output group repeat (or, for blocks whose points the user sets one by one, how
// many points of each user-settable type it has). A rebuild keeps every point that is still of the
// right type and behaviour at its place, with its links and user label. Base of DSP modules,
// control-logic blocks, system-diagram equipment and some device models. Message thread only.

#include "model/component/XConnectivityComponent.h"

class XConnectivityObjectDefinition;

class XModuleConnectivityComponent : public XConnectivityComponent
{
public:
    // Attribute texts of the group and user-point counts (Part of the shared vocabulary).
    static const juce::String C_numInGroupTag;  // " NUM_IN=\""
    static const juce::String C_numOutGroupTag; // " NUM_OUT=\""
    static const juce::String C_numUserInTag;   // " U_IN_" (the type number and =" follow)
    static const juce::String C_numUserOutTag;  // " U_OUT_"

    /** Property rows of the group counts. */
    static constexpr DormekPropertyID C_inputGroupRow = 10;
    static constexpr DormekPropertyID C_outputGroupRow = 11;

    XModuleConnectivityComponent() = default;
    ~XModuleConnectivityComponent() override = default;

    /** Connectivity reset, then the definition's first legal group counts; no points yet. */
    void XobjectInitialize() override;
    /** Group counts (and user counts when set), then the connectivity copy. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** Connectivity attributes, NUM_IN, NUM_OUT and, for user-point components, U_IN_t / U_OUT_t. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** Connectivity attributes, then the counts that are not 0. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** Named rows, then rows 10 and 11 with the legal group counts as options. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** Rows 10 and 11 set a group count and rebuild the points. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    /** Rebuilds both point lists from the definition; false only without a connectivity definition. */
    bool XreConstructIOPointsFromDefinition() override;

    /** How often the input group (group 1) and the output group (group 2) repeat. */
    int numInGroup = 0;
    int numOutGroup = 0;
    /** User-set points per type (only the six user types are used). */
    int numUserIn[XComponentVocabulary::C_IOTypeCount] = {};
    int numUserOut[XComponentVocabulary::C_IOTypeCount] = {};
    /** The points are set per type by the user instead of by the definition's groups; switched on
        by derived classes after this class's initialisation. */
    bool hasUserPoints = false;

private:
    const XConnectivityObjectDefinition* xconnectivityDefinition() const;
    /** Places one point into the next slot of its list, reusing the point there when it fits. */
    void xplacePoint(int type, int behavior, const juce::String& baseLabel, int group, int repetition,
                     int& nextInput, int& nextOutput, int oldInputs, int oldOutputs);
    /** Disconnects and deletes the points beyond the new end of a list, last first. */
    static void xtrimPoints(juce::Array<XIO*>& points, int newEnd);

    JUCE_DECLARE_NON_COPYABLE(XModuleConnectivityComponent)
};
