#pragma once
// The 3rd-party control list of the console and site-master device models: a named container of
// entries, each giving one DSP parameter of the project a name unique within the list and a number
// of decimals, so that an outside controller addresses the parameter by that name. Saved inside its
// owner's element as THIRD_PARTY_CONTROL with THIRD_PARTY_CONTROL_OBJECT children. Owned by the
// device model; message thread only, no locks.

#include <juce_core/juce_core.h>
#include "ids/XDSPDormekParameterID.h"
#include "model/component/XNamedComponent.h"
#include "model/container/XNamedContainer.h"

/** One entry of the list: the exposed parameter and its precision; the name is the entry's name. */
class XProjectThirdPartyControlComponent : public XNamedComponent
{
public:
    static const juce::String C_precisionTag; // " PRECISION=\""

    XProjectThirdPartyControlComponent() = default;
    ~XProjectThirdPartyControlComponent() override = default;

    /** The named component's values; precision 0. */
    void XobjectInitialize() override;
    /** The named component's copy, then (for an entry target) the parameter and the precision. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The attributes; an entry has no children. */
    bool XloadXML(juce::XmlElement* element) override;
    /** The named attributes, the parameter's attributes, then PRECISION (missing: 0). Always true. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The whole THIRD_PARTY_CONTROL_OBJECT element. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** The named attributes, PRECISION, then the parameter's attributes. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;

    XDSPDormekParameterID parameter;
    /** Decimal places of the parameter's display value. */
    int precision = 0;

private:
    JUCE_DECLARE_NON_COPYABLE(XProjectThirdPartyControlComponent)
};

class XProjectThirdPartyControlContainer : public XNamedContainer
{
public:
    /** The one child element the list loads: "THIRD_PARTY_CONTROL_OBJECT". */
    static const juce::String C_allowedXMLNode[1];
    /** Object ID of the list's editor, and the editing panel kind it is. */
    static constexpr DormekObjectID C_editorObjectID = 220014;
    static constexpr DormekEditingPanelType C_editorPanelKind = 0;
    // Entries of the message table the refusals show.
    static constexpr int C_notSupportedMessage = 270;
    static constexpr int C_alreadyExistsMessage = 271;
    static constexpr int C_notFoundMessage = 273;
    static constexpr int C_emptyNameMessage = 274;
    static constexpr int C_nameUsedMessage = 275;

    XProjectThirdPartyControlContainer();
    ~XProjectThirdPartyControlContainer() override = default;

    /** Creates the list's editor (panel kind 0); false while no editor class exists. */
    bool XcreateObjectEditor(XBaseObject* parent, DormekEditingPanelType& kind,
                             juce::Array<XBaseObject*>& editors) override;
    /** The whole THIRD_PARTY_CONTROL element. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;

    /** Whether parameter may get an entry: not for a broadcast value (module type 1), nor for a
        parameter an entry exposes already. A refusal puts the message into errorText; an
        acceptance leaves errorText alone. */
    bool XaddControlParameterOkay(XDSPDormekParameterID* parameter, juce::String& errorText);
    /** Renames the first entry exposing parameter. Refused (message in errorText, nothing
        changed) when no entry exposes it, the name is empty, or the registry holds the name in any
        letter case; the entry's own name is accepted unchanged. */
    bool XrenameControlObjectName(XDSPDormekParameterID* parameter, const juce::String& newName,
                                  juce::String& errorText);
    /** Inserts every entry into list in sorted order, by name (ordinal, with letter case) or by the
        device project ID of its parameter; entries already there take part, an equal entry goes
        after the one the bisection meets. */
    void Xfill3rdPartyControlList(juce::Array<XProjectThirdPartyControlComponent*>& list, bool byName);

private:
    /** The first entry, in child order, exposing parameter; null when none does. */
    XProjectThirdPartyControlComponent* xfindEntry(XDSPDormekParameterID* parameter) const;

    JUCE_DECLARE_NON_COPYABLE(XProjectThirdPartyControlContainer)
};
