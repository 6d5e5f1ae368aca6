/*
 * Lets the designer build a device's schematic by dropping definitions on it, and guards the
 * changes that its hardware restricts. A drop is matched to its payload kind, turned into an
 * object and placed; XdropOrPasteComponentToContainer puts DSP modules through xacceptModule
 * before adding them. Deletions are blocked on models with a fixed architecture, card slot changes
 * are validated by the device, and a new sampling rate may first require removing cards. The model
 * and processor names set by XsetDeviceNames feed these checks, so they have to be set before
 * modules are placed.
 */
#include "gui/editor/XSchematicEditor.h"
#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "gui/toolkit/XDragAndDropData.h"
#include "model/component/XCardConnectivityComponent.h"
#include "model/component/XMessageBox.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XBrivantaDSPDevice.h"
#include "model/device/XDSPDeviceSchematics.h"
#include "model/device/XKaltorDSPDevice.h"
#include "model/dsp/XDSPModuleComponent.h"
#include "object/XAWDSPModuleDefinition.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XKaltorDeviceDefinition.h"
#include "object/XSystemComponentDefinition.h"

namespace
{
/** Message entries of the boxes. */
constexpr int C_moduleTypeMessage = 122;
constexpr int C_notSupportedByModelMessage = 123;
constexpr int C_placedAnywayMessage = 124;
constexpr int C_reachedMaximumMessage = 164;
constexpr int C_forThisDesignMessage = 165;
constexpr int C_notSupportedForRateMessage = 373;
constexpr int C_fixedArchitectureMessage = 381;
constexpr int C_unsupportedCardsMessage = 383;
constexpr int C_removeCardsMessage = 384;
constexpr int C_danteChangeMessage = 429;
/** Title and buttons of the rate question. */
constexpr int C_yesLabel = 81;
constexpr int C_cancelLabel = 80;
constexpr int C_pleaseSelectLabel = 85;
/** Not translated. */
const char* const C_coexistText = " cannot co-exists with module type \"";

// Tries the accepted kinds in turn and returns the first payload that matches, or null when the
// drag carries none of them.
XDragAndDropData* xpayload(const juce::DragAndDropTarget::SourceDetails& details)
{
    for (auto kind : { XDRAG_SYSTEM_DEFINITION, XDRAG_DSP_DEFINITION, XDRAG_POINTS, XDRAG_AW_SUPER_MODULE_DEFINITION })
        if (auto* data = XDragAndDropData::XfromDescription(details.description, kind))
            return data;
    return nullptr;
}

juce::String xquoted(const juce::String& text)
{
    return "\"" + text + "\"";
}

/** "DSP module type "DESC"" opening every module box. */
juce::String xmoduleType(const XObjectDefinition& definition)
{
    return XLiteral::XgetText(C_moduleTypeMessage) + xquoted(definition.description);
}
} // namespace

XSchematicEditor::XSchematicEditor(XBaseContainer* schematic) : XDocumentEditor(schematic)
{
    documentFrame = true;
}

XSchematicEditor::~XSchematicEditor() = default;

void XSchematicEditor::XsetDeviceNames(const juce::String& deviceModel, const juce::String& processor)
{
    deviceModelName = deviceModel;
    processorName = processor;
}

// Null when there is no container or it is of another type, so callers have to test the result.
XSchematicContainer* XSchematicEditor::xschematic() const
{
    return dynamic_cast<XSchematicContainer*>(modelContainer);
}

// Looks the model up by name on each call. A name that leads to no Kaltor definition counts as not
// fixed, so other devices are not restricted.
bool XSchematicEditor::xisFixedArchitecture() const
{
    auto* model = dynamic_cast<XKaltorDeviceDefinition*>(XDefinitionLibraryManager::C_Singleton.XgetDefinition(deviceModelName));
    return model != nullptr && model->fixedModules;
}

// ------------------------------------------------------------------------------------------------
// Drops

bool XSchematicEditor::isInterestedInDragSource(const SourceDetails& details)
{
    return editingState && supportDragAndDrop && xpayload(details) != nullptr;
}

void XSchematicEditor::itemDropped(const SourceDetails& details)
{
    if (!editingState || !supportDragAndDrop)
        return;
    XDragAndDropData* data = xpayload(details);
    if (data == nullptr)
        return;
    auto* definition = static_cast<XObjectDefinition*>(data->XgetItem());
    // The payload kind and the actual type of the definition must agree. A payload without an item
    // fails every cast, so the definition is known to be non-null from here on.
    const bool fits = (data->XgetKind() == XDRAG_DSP_DEFINITION && dynamic_cast<XDSPModuleDefinition*>(definition) != nullptr)
                      || (data->XgetKind() == XDRAG_SYSTEM_DEFINITION
                          && dynamic_cast<XSystemComponentDefinition*>(definition) != nullptr)
                      || (data->XgetKind() == XDRAG_AW_SUPER_MODULE_DEFINITION
                          && dynamic_cast<XAWSuperModuleDefinition*>(definition) != nullptr);
    if (!fits)
        return; // dropped points change nothing here
    XBaseObject* object = xcreateFromDefinition(*definition);
    if (object == nullptr)
        return;
    // Only a sizable component can be placed on the page. The new object has no owner yet, so it
    // is deleted here.
    if (dynamic_cast<XSizableComponent*>(object) == nullptr)
    {
        delete object;
        return;
    }
    xbeginDrop();
    // Named before placement, so the container already sees the definition's description as its
    // name.
    if (auto* named = dynamic_cast<XNamedComponent*>(object))
        named->name = definition->description;
    // The object may be gone after this call and is not used again.
    xplaceOrDestroy(object, details.localPosition);
    xendDrop();
}

// ------------------------------------------------------------------------------------------------
// Placement

bool XSchematicEditor::xacceptModule(XDSPModuleComponent& module, XSchematicContainer& schematic)
{
    if (xisFixedArchitecture())
    {
        XMessageBox::XshowInfoMessage(XLiteral::XgetText(C_fixedArchitectureMessage));
        return false;
    }
    module.XreConstructIOPointsFromDefinition();
    const XDSPModuleDefinition* definition = module.XgetDSPModuleDefinition();
    // Without a definition there is nothing to check against, so the module is accepted.
    if (definition == nullptr)
        return true;

    // The rate is tested only when the processor is supported, so at most one of these two
    // warnings appears.
    if (!definition->XisModuleSupportByProcessor(processorName))
    {
        XMessageBox::XshowInfoMessage(xmoduleType(*definition) + XLiteral::XgetText(C_notSupportedByModelMessage)
                                      + xquoted(deviceModelName) + XLiteral::XgetText(C_placedAnywayMessage));
        module.isValid = false;
    }
    else if (!definition->XisModuleSupportSamplingRate(schematic.samplingRate))
    {
        const int rate = (int) schematic.samplingRate;
        // The rate indexes a name table, so a value outside 0 to 2 is shown as empty text instead
        // of being read from the array.
        XMessageBox::XshowInfoMessage(xmoduleType(*definition) + XLiteral::XgetText(C_notSupportedForRateMessage)
                                      + (rate >= 0 && rate < 3 ? XSystemSetting::C_samplingRateName[rate] : juce::String())
                                      + XLiteral::XgetText(C_placedAnywayMessage));
        module.isValid = false;
    }

    if (definition->limited)
    {
        // DSP types without a per-core entry count no per-core limit.
        const int type = schematic.dspType;
        const unsigned int perCore = type >= 0 && type < XDSPModuleDefinition::C_familyCount
                                         ? schematic.numDSPCores * (unsigned int) definition->perCoreLimit[type]
                                         : 0u;
        const auto total = (unsigned int) definition->totalLimit;
        // The smaller bound wins, and a zero on one side leaves the other to decide. Two cores
        // with 4 per core and a total of 6 give 6; with a total of 0 they give 8.
        const unsigned int limit = total == 0 ? perCore : perCore == 0 ? total : juce::jmin(perCore, total);
        unsigned int count = 0;
        // Counts the placed modules with the same object ID. The new one is not among them yet, so
        // with a limit of 6 the sixth is accepted at a count of 5 and a seventh is refused.
        for (XBaseObject* child : schematic.XgetChildren())
            if (dynamic_cast<XDSPModuleComponent*>(child) != nullptr && child->objectID == module.objectID)
                ++count;
        if (count >= limit)
        {
            XMessageBox::XshowInfoMessage(xmoduleType(*definition) + XLiteral::XgetText(C_reachedMaximumMessage)
                                          + juce::String((juce::uint16) limit)
                                          + XLiteral::XgetText(C_forThisDesignMessage));
            return false;
        }
    }

    // Only the new module's exclusion list is consulted, not those of the modules already placed.
    // Two types that exclude each other in either order need an entry in both definitions.
    for (XBaseObject* child : schematic.XgetChildren())
    {
        auto* other = dynamic_cast<XDSPModuleComponent*>(child);
        const XDSPModuleDefinition* otherDefinition = other != nullptr ? other->XgetDSPModuleDefinition() : nullptr;
        if (otherDefinition != nullptr && definition->exclusiveModuleIDs.contains((int) otherDefinition->definitionID))
        {
            XMessageBox::XshowInfoMessage(xmoduleType(*definition) + C_coexistText + otherDefinition->description
                                          + "\"" + XLiteral::XgetText(C_forThisDesignMessage));
            return false;
        }
    }
    return true;
}

// Adds a component to the container and reports whether it did. On false nothing was added and the
// component is not deleted here, so it stays with the caller.
bool XSchematicEditor::XdropOrPasteComponentToContainer(XSizableComponent* component)
{
    static const char* const failure = "XSchematicEditor::XdropOrPasteComponentToContainer: Null object or container";
    if (component == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, failure);
        return false;
    }
    auto* schematic = xschematic();
    // Must run before XaddChild, as the limit check counts the children already present. In a
    // container that is not a schematic, modules are added without these checks.
    if (auto* module = dynamic_cast<XDSPModuleComponent*>(component); module != nullptr && schematic != nullptr)
        if (!xacceptModule(*module, *schematic))
            return false;
    if (modelContainer == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, failure);
        return false;
    }
    // The position is corrected before insertion, so the container receives the final one.
    xkeepOnPage(*component);
    modelContainer->XaddChild(component);

    if (schematic != nullptr)
    {
        // Presets are regenerated after the module has been added, so that they can take it into
        // account. A missing parent fails both casts, which keeps the dereference below from
        // seeing null.
        XBaseObject* device = schematic->parent;
        if (dynamic_cast<XKaltorDSPDevice*>(device) != nullptr || dynamic_cast<XBrivantaDSPDevice*>(device) != nullptr)
            XDSPDeviceSchematics::XregenerateProjectPresets(*device);
    }
    return true;
}

// ------------------------------------------------------------------------------------------------
// Deletion

void XSchematicEditor::XguiComponentDeleteRequestHandler()
{
    // With an empty selection the request goes on to the base class, so no message appears when
    // there is nothing to delete.
    if (xisFixedArchitecture() && !XgetComponentSelection().isEmpty())
    {
        XMessageBox::XshowInfoMessage(XLiteral::XgetText(C_fixedArchitectureMessage));
        return;
    }
    XDocumentEditor::XguiComponentDeleteRequestHandler();
}

// ------------------------------------------------------------------------------------------------
// Property rows

bool XSchematicEditor::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    // The sampling rate has its own path, since it affects cards and modules beyond the property
    // itself.
    if (id == C_samplingRateRow)
        return xchangeSamplingRate(value);
    if (id >= C_firstSlotRow && id <= C_lastSlotRow)
    {
        auto* schematic = xschematic();
        if (auto* device = schematic != nullptr ? dynamic_cast<XCardConnectivityComponent*>(schematic->parent) : nullptr)
        {
            juce::String message;
            // Slots count from zero from the first slot row on. Returning before the base call
            // leaves the old card in place; a schematic whose parent has no card slots skips this
            // validation.
            if (!device->XvalidateCardSlotChange((int) id - C_firstSlotRow, value.toString(), message))
            {
                XMessageBox::XshowWarningMessage(message);
                return false;
            }
        }
    }
    return XDocumentEditor::XupdatePropertyAttributes(id, value);
}

// Changes the rate in three steps: ask about cards that do not support it, adjust the cards after
// consent, then apply the value and validate the modules again. The question concerns only devices
// with a Kaltor definition and a DSP type of 1 or 2; others go straight to the change.
bool XSchematicEditor::xchangeSamplingRate(juce::var& value)
{
    auto* schematic = xschematic();
    auto* device = schematic != nullptr ? dynamic_cast<XCardConnectivityComponent*>(schematic->parent) : nullptr;
    const auto* model = device != nullptr ? dynamic_cast<const XKaltorDeviceDefinition*>(device->definition) : nullptr;
    if (model != nullptr && (schematic->dspType == 1 || schematic->dspType == 2))
    {
        // The row's choices count from one and the rates from zero, so choice 2 means rate 1.
        const int newRate = (int) value - 1;
        const auto rateOf = [](const XDeviceIOCard& card) {
            // A card without a definition is treated as having rate 0.
            return card.cardDefinition != nullptr ? card.cardDefinition->supportRate : 0;
        };
        const auto suits = [&](const XDeviceIOCard& card) {
            const int rate = rateOf(card);
            return rate == XIOBoardDefinition::C_everySamplingRate || rate == newRate;
        };
        const auto line = [](const XDeviceIOCard& card) {
            return "    " + (card.cardDefinition != nullptr ? card.cardDefinition->description : juce::String()) + "\n";
        };
        juce::String message;
        bool listed = false;
        const auto list = [&](const XDeviceIOCard& card) {
            // The heading is written once, ahead of the first card.
            if (!listed)
                message << XLiteral::XgetText(C_unsupportedCardsMessage);
            listed = true;
            message << line(card);
        };
        // Empty slots are null and have nothing to check.
        for (const auto& card : device->slotCards)
            if (card != nullptr && !suits(*card))
                list(*card);
        if (device->danteCard != nullptr && !suits(*device->danteCard))
        {
            // The Dante card is listed by name only where the model offers it as an option.
            // Otherwise a general text takes its place, and only if no other card is listed.
            if (model->danteOptionAvailable)
                list(*device->danteCard);
            else if (!listed)
                message = XLiteral::XgetText(C_danteChangeMessage);
        }
        // An empty message means that every card suits the new rate, so no question is asked.
        if (message.isNotEmpty())
        {
            message << XLiteral::XgetText(C_removeCardsMessage);
            XMessageBoxContent box;
            box.icon = XMessageBoxContent::C_questionIcon;
            box.title = XLabelText::XgetText(C_pleaseSelectLabel);
            box.message = message;
            box.firstButton = XLabelText::XgetText(C_yesLabel);
            box.secondButton = XLabelText::XgetText(C_cancelLabel);
            // Cancelling returns before any card or property has been touched.
            if (!XMessageBox::XgetPresenter().XpresentModal(box))
                return false;
            // The question is modal: the schematic's type may have changed meanwhile.
            if (schematic->dspType == 1 || schematic->dspType == 2)
                if (auto* still = dynamic_cast<XCardConnectivityComponent*>(schematic->parent))
                    still->XremoveReplaceInvalidIOCardConfig((DormekDSPSamplingRate) newRate);
        }
    }

    // Goes directly to the base class, since this class's own override would lead back here.
    const bool changed = XDocumentEditor::XupdatePropertyAttributes(C_samplingRateRow, value);
    if (changed && schematic != nullptr)
    {
        juce::String message;
        // Modules are validated only after the rate has really changed. A failure brings a warning
        // but does not undo the change, and the result still reports it as made.
        if (!schematic->XreValidateDSPModule(processorName, message))
            XMessageBox::XshowWarningMessage(message);
    }
    return changed;
}
