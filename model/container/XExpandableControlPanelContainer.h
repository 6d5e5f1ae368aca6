#pragma once
// A control-panel page that can fill itself from a panel file: an embedded resource of that name,
// else the file of that bare name in the super modules' folder "AWSchematicStore" of the
// application folder. Saved as an EXPANABLE_PANEL element; nothing may be pasted onto it. Owned
// by the code that holds it; message thread only, no locks.

#include "model/container/XControlPanelContainer.h"

class XExpandableControlPanelContainer : public XControlPanelContainer
{
public:
    static constexpr DormekObjectID C_objectID = 130021;
    static const juce::String C_elementName; // EXPANABLE_PANEL

    XExpandableControlPanelContainer() = default;
    ~XExpandableControlPanelContainer() override = default;

    /** The first EXPANABLE_PANEL child (any letter case) of the root of the panel file called
        name: an embedded resource of that name wins; else the regular file of that bare name
        (no folder part) in the store folder, read through the document limit. A missing file,
        a parse error and a file without the element are logged; an unreadable or empty file fails
        silently. The page is untouched on every failure before its own load. */
    bool XloadContainerXMLFromResource(const char* name) override;
    /** The EXPANABLE_PANEL element: attributes, children and end tag; false at the first failed write. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;

private:
    JUCE_DECLARE_NON_COPYABLE(XExpandableControlPanelContainer)
};
