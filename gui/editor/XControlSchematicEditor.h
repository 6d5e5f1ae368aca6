#pragma once
// The editor of a control-logic schematic: logic blocks and system components dragged in from the
// object library tree or pasted, and a control-panel widget dragged from a panel page, which becomes
// a logic, numeric or binary input/output block bound to the widget's parameter. The rest is the
// document editor's. Owned by its host; message thread only.

#include "gui/editor/XDocumentEditor.h"

class XControlBaseComponent;

class XControlSchematicEditor : public XDocumentEditor
{
public:
    /** The input/output blocks a widget becomes. */
    static constexpr DormekObjectID C_logicIOBlockID = 800000;
    static constexpr DormekObjectID C_numericIOBlockID = 800001;
    static constexpr DormekObjectID C_binaryIOBlockID = 800006;

    /** The title block on. */
    explicit XControlSchematicEditor(XBaseContainer* schematic);
    ~XControlSchematicEditor() override;

    /** A logic block's points rebuilt from its definition, the page rule, and the schematic takes
        it. False (logged) without a component or a schematic. */
    bool XdropOrPasteComponentToContainer(XSizableComponent* component) override;
    /** While editing with drag and drop on: a system component, a logic block, dragged points, or
        exactly one dragged view. */
    bool isInterestedInDragSource(const SourceDetails& details) override;
    /** Places a library item, or the input/output block of one dragged widget; anything else
        dropped changes nothing. */
    void itemDropped(const SourceDetails& details) override;

    /** The block a widget becomes: binary for a DSP or Dalmirante widget on a binary parameter,
        logic for a parameter range of exactly 1, numeric otherwise. */
    static DormekObjectID XchooseBlockFor(XControlBaseComponent& widget);

private:
    void xdropWidget(XControlBaseComponent& widget, juce::Point<int> at);

    JUCE_DECLARE_NON_COPYABLE(XControlSchematicEditor)
};
