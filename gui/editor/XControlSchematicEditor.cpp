/*
 * Turns a drop on the schematic into at most one new block. The hover test and the drop narrow the
 * drag with the same helper, so they agree on what is accepted. A library definition is built
 * directly, while a widget goes through a block choice and a binding to its parameter. Both paths
 * check that the new object can be placed before the drop begins, and delete it when it cannot.
 */
#include "gui/editor/XControlSchematicEditor.h"
#include "core/XLabelText.h"
#include "core/XLogger.h"
#include "gui/control/XGUIControlComponent.h"
#include "gui/toolkit/XDragAndDropData.h"
#include "gui/view/XGUIDragableComponent.h"
#include "ids/XDSPParameterID.h"
#include "model/control/XControlBaseComponent.h"
#include "model/ctl/XCTLIOModuleComponent.h"
#include "object/XDSPModuleDefinition.h"
#include "object/XParameterDefinition.h"
#include "object/XSystemComponentDefinition.h"

namespace
{
/** The name of a block made from a widget. */
constexpr int C_deviceElementLabel = 132;

// Returns the payload of the first kind that matches, or null. Dragged views count only when there
// is exactly one, so a drag of two widgets is turned down while still hovering.
XDragAndDropData* xpayload(const juce::DragAndDropTarget::SourceDetails& details)
{
    for (auto kind : { XDRAG_SYSTEM_DEFINITION, XDRAG_CTL_DEFINITION, XDRAG_POINTS })
        if (auto* data = XDragAndDropData::XfromDescription(details.description, kind))
            return data;
    if (auto* data = XDragAndDropData::XfromDescription(details.description, XDRAG_COMPONENTS))
        if (data->XgetCount() == 1)
            return data;
    return nullptr;
}
} // namespace

XControlSchematicEditor::XControlSchematicEditor(XBaseContainer* schematic) : XDocumentEditor(schematic)
{
    documentFrame = true;
}

XControlSchematicEditor::~XControlSchematicEditor() = default;

// ------------------------------------------------------------------------------------------------
// Drops

bool XControlSchematicEditor::isInterestedInDragSource(const SourceDetails& details)
{
    return editingState && supportDragAndDrop && xpayload(details) != nullptr;
}

void XControlSchematicEditor::itemDropped(const SourceDetails& details)
{
    if (!editingState || !supportDragAndDrop)
        return;
    XDragAndDropData* data = xpayload(details);
    if (data == nullptr)
        return;
    if (data->XgetKind() == XDRAG_COMPONENTS)
    {
        juce::Array<XGUIControlComponent*> views;
        if (!data->XgetObjects(views) || views.size() != 1)
            return; // a view that is no widget (a block of another schematic) changes nothing
        // The block is bound to the first entry of the parameter list, so a widget with none or
        // several parameters leaves the schematic unchanged.
        auto* widget = dynamic_cast<XControlBaseComponent*>(views.getFirst()->XgetModel());
        if (widget != nullptr && widget->parameterList.size() == 1)
            xdropWidget(*widget, details.localPosition);
        return;
    }

    auto* definition = static_cast<XObjectDefinition*>(data->XgetItem());
    // Kind and type must agree. The kind is tested first, so the dynamic casts run only on items
    // of the two definition kinds.
    const bool fits = (data->XgetKind() == XDRAG_SYSTEM_DEFINITION
                       && dynamic_cast<XSystemComponentDefinition*>(definition) != nullptr)
                      || (data->XgetKind() == XDRAG_CTL_DEFINITION && dynamic_cast<XDSPModuleDefinition*>(definition) != nullptr);
    if (!fits)
        return; // dropped points change nothing here
    XBaseObject* object = xcreateFromDefinition(*definition);
    if (object == nullptr)
        return;
    // The object belongs to no container yet, so one without a size has to be deleted here.
    if (dynamic_cast<XSizableComponent*>(object) == nullptr)
    {
        delete object;
        return;
    }
    xbeginDrop();
    if (auto* named = dynamic_cast<XNamedComponent*>(object))
        named->XsetName(definition->description);
    xplaceOrDestroy(object, details.localPosition);
    xendDrop();
}

DormekObjectID XControlSchematicEditor::XchooseBlockFor(XControlBaseComponent& widget)
{
    if ((widget.controlKind == DORMEK_CONTROL_DSP || widget.controlKind == DORMEK_CONTROL_DALMIRANTE)
        && widget.cachedParameterDefinition != nullptr
        && widget.cachedParameterDefinition->valueType == X_VALUE_TYPE_BINARY)
        return C_binaryIOBlockID;
    // A range of 0 to 1 or 5 to 6 differs by 1 and gives the logic block; 0 to 100 gives the
    // numeric one. Widening the maximum first keeps integer limits that lie far apart from
    // overflowing.
    return (juce::int64) widget.XgetDSPMaxValue() - widget.XgetDSPMinValue() == 1 ? C_logicIOBlockID : C_numericIOBlockID;
}

void XControlSchematicEditor::xdropWidget(XControlBaseComponent& widget, juce::Point<int> at)
{
    XBaseObject* block = XBaseObject::XcreateObject(
        XchooseBlockFor(widget), modelContainer != nullptr ? modelContainer->XgetContainerObject() : nullptr, nullptr);
    if (block == nullptr)
        return;
    // The steps depend on each other: range, then parameter, then the description name on the
    // parameter just bound. If one fails the rest are skipped, but the block is still placed.
    if (auto* io = dynamic_cast<XCTLIOModuleComponent*>(block))
        if (io->XupdateDSPRange(&widget) && io->XaddDSPParameter(widget.parameterList.getFirst())
            && io->boundParameter != nullptr)
            io->boundParameter->XsetParameterDescriptionName(widget.XgetFirstControlParamDescriptionName());
    if (dynamic_cast<XSizableComponent*>(block) == nullptr)
    {
        delete block;
        return;
    }
    xbeginDrop();
    if (auto* named = dynamic_cast<XNamedComponent*>(block))
        named->XsetName(XLabelText::XgetText(C_deviceElementLabel));
    xplaceOrDestroy(block, at);
    xendDrop();
}

// ------------------------------------------------------------------------------------------------
// Placement

bool XControlSchematicEditor::XdropOrPasteComponentToContainer(XSizableComponent* component)
{
    static const char* const failure = "XControlSchematicEditor::XdropOrPasteComponentToContainer: Null object or container";
    if (component == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, failure);
        return false;
    }
    if (auto* block = dynamic_cast<XCTLModuleComponent*>(component))
        block->XreConstructIOPointsFromDefinition();
    if (modelContainer == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, failure);
        return false;
    }
    // The position is corrected before the schematic takes the component, so the model receives it
    // at its final place.
    xkeepOnPage(*component);
    modelContainer->XaddChild(component);
    return true;
}
