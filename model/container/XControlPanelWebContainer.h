#pragma once
// A page of a web server's control site, saved as a WEB_PANEL element; its panel type tells the
// plain web page (0) from the Dalmirante one (1), whose designer shows another object tree. Owned
// by its web server container; message thread only, no locks.

#include <functional>
#include "model/component/XSizableComponent.h"
#include "model/container/XControlPanelContainer.h"

/** The kind of web server a site is made for: 0 a Brivanta server, 1 a Dalmirante one. */
using XWebPanelType = int;

class XControlPanelWebContainer : public XControlPanelContainer
{
public:
    static constexpr DormekObjectID C_objectID = 130015;
    static const juce::String C_elementName; // WEB_PANEL
    /** Attribute text: a blank, PANEL_TYPE, an equals sign and a double quote. */
    static const juce::String C_panelTypeTag;
    static constexpr int C_plainPanel = 0;
    static constexpr int C_dalmirantePanel = 1;
    /** Object trees of the designer for the two panel types. */
    static constexpr DormekSelectionPanelTreeItems C_plainTreeKind = 4;
    static constexpr DormekSelectionPanelTreeItems C_dalmiranteTreeKind = 8;

    XControlPanelWebContainer() = default;
    ~XControlPanelWebContainer() override = default;

    /** Bit 6 of the copied object's mask of target containers. */
    bool XallowComponentPaste(unsigned int kindMask) override;
    /** The page attributes, then PANEL_TYPE (missing: 0; no number: 0); types 0 and 1 set their
        tree kind, other types keep the tree kind as it is. True for any element. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The WEB_PANEL element: attributes, children and end tag; false at the first failed write. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** The page attributes, then PANEL_TYPE unless it is 0. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;

    /** Sets the panel type and the tree kind that goes with it (the plain one for any type but 1). */
    void XsetPanelType(int type);

    /** Writes the page's file "web/{file name}.html" and its object-list script
        "web/javascript/XObjectList_{page index}.js" into the application folder: the frame, then
        every sizable child's HTML block and script entry in display order (renumbered 0 to n-1
        first). The type chooses the base script (0 the plain one, 1 the Dalmirante one, any other
        none). True when both files were written whole; the page index is then raised by 1. False
        (logged) for a page name giving no file name or the home page's, a file that cannot be
        made, or an exception; false without a log line of its own when a child refuses, and then
        both files of the page are deleted. */
    bool XgenerateContainerWebFiles(XWebControlMap& controls, int& pageIndex, XWebPanelType type);
    /** Has every sizable child write its configuration entries into the stream, in display
        order; false as soon as one refuses. */
    bool XgenerateContainerWebConfigFiles(juce::FileOutputStream* stream, XWebControlMap& controls);

    int panelType = C_plainPanel;

private:
    /** Calls visit on every sizable child in display order, renumbered first; stops at the first
        false, which it returns. */
    bool xvisitInDisplayOrder(const std::function<bool(XSizableComponent&)>& visit);

    JUCE_DECLARE_NON_COPYABLE(XControlPanelWebContainer)
};
