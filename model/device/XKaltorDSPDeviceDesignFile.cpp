// A Kaltor DSP device's design as one file: its schematic (without option cards unless the model's
// card list is fixed) and its embedded control device, written through safe saving; and the
// import that takes such a file in place of the device's schematic and embedded control device,
// adapted to the device's cards and sampling rate. Message thread only.

#include "model/device/XKaltorDSPDevice.h"
#include "core/XLogger.h"
#include "model/component/XMessageBox.h"
#include "model/container/XControlPanelContainer.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XDSPDeviceSchematics.h"
#include "model/device/XKaltorControlDevice.h"
#include "model/device/XPanelDevicePush.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XKaltorDeviceDefinition.h"
#include "object/XSystemComponentDefinition.h"

namespace
{
constexpr int C_kaltorDSPType = 1;
constexpr DormekObjectID C_controlDeviceObjectID = 701012;

/** The board definition of that name; null for the empty name or a name of another kind. */
const XIOBoardDefinition* xboard(const juce::String& name)
{
    if (name.isEmpty())
        return nullptr;
    return dynamic_cast<const XIOBoardDefinition*>(XDefinitionLibraryManager::C_Singleton.XgetDefinition(name));
}
} // namespace

bool XKaltorDSPDevice::XexportSchematic(juce::File& file)
{
    auto* source = XgetFirstSchematic();
    if (source == nullptr)
        return false;
    std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(C_schematicObjectID, this, nullptr));
    auto* copy = dynamic_cast<XSchematicContainer*>(made.get());
    if (copy == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorDSPDevice::XexportSchematic: Error creating schematic copy");
        return false;
    }
    source->XcontainerClone(copy);
    // The copy of the children leaves the rate behind; the file tells the rate it was designed for.
    copy->samplingRate = source->samplingRate;
    const auto* model = xdeviceDefinition();
    if (model != nullptr && !model->ioCardHardcoded)
        copy->XclearAllCardModuleFromSchematic();

    // Owner-only safe saving beside the target: the embedded control device may hold panel codes,
    // and a failed write leaves the previous file whole.
    auto* control = embeddedControlDevice.get();
    return XPanelDevicePush::XsaveDeviceFile(
        file, "XKaltorDSPDevice::XexportSchematic", DORMEK_XML_SCHEMATIC,
        [copy, control](juce::FileOutputStream* stream) {
            return copy->XupdateXML(stream, true, false, false)
                   && (control == nullptr
                       || control->XupdateXML(stream, true, false, false));
        },
        ": Error writing schematic XML");
}

bool XKaltorDSPDevice::XimportSchematic(juce::File& file, juce::String& message)
{
    // The schematic of the file in place of the device's children (a refused file leaves them),
    // brought in line with the device, and the project's missing preset entries added.
    const auto* model = xdeviceDefinition();
    const int rate = XgetComponentSamplingRate();
    if (!XDSPDeviceSchematics::XimportSchematic(*this, file, message,
                                                model != nullptr ? std::optional<int>(C_kaltorDSPType) : std::nullopt,
                                                [this] { xupdateSchematicPhysicalIO(); }))
        return false;
    auto* schematic = XgetFirstSchematic();
    auto* project = xfindProject();

    if (!model->ioCardHardcoded)
    {
        for (int slot = 1; slot <= XCardConnectivityComponent::C_slotCount; ++slot)
            if (const auto* card = xboard(cardNames[slot - 1]))
                schematic->XreplaceCardModuleToSchematic((DormekObjectID) card->cardModuleID, (unsigned int) slot,
                                                         card->numOfPoints);
        const int rateIndex = rate >= 0 && rate < XCardBasedDeviceDefinition::C_rateCount ? rate : 0;
        const juce::String danteName =
            model->danteOptionAvailable ? danteOptionName : model->danteDefaultCard[rateIndex];
        if (const auto* card = xboard(danteName); card != nullptr && !model->fixedArchitecture)
            schematic->XreplaceNetworkCardModuleToSchematic(
                (DormekObjectID) card->cardModuleID, C_danteSlot,
                model->danteOptionAvailable ? (unsigned int) dantePointCount : card->numOfPoints);
        xplaceNetworkAndTriggerCards(*schematic);
    }

    if ((int) schematic->samplingRate != rate)
    {
        // The design was made for another rate: the device's rate holds, and what it cannot run
        // is said (the import goes on all the same).
        juce::var row(rate + 1);
        schematic->XupdatePropertyAttributes(43, row);
        XremoveReplaceInvalidIOCardConfig((DormekDSPSamplingRate) rate);
        juce::String invalid;
        if (!schematic->XreValidateDSPModule(model->processorName, invalid))
            XMessageBox::XshowWarningMessage(invalid);
    }

    embeddedControlDevice.reset();
    std::unique_ptr<XBaseObject> control(XBaseObject::XcreateObject(C_controlDeviceObjectID, this, nullptr));
    if (auto* loaded = dynamic_cast<XKaltorControlDevice*>(control.get());
        loaded != nullptr && loaded->XloadKaltorControlDeviceXML(file))
    {
        control.release();
        embeddedControlDevice.reset(loaded);
        xretargetEmbeddedPages();
    }
    xaddDefaultControlDeviceToAssociateList();
    if (project != nullptr)
        for (XBaseObject* child : project->XgetChildren())
            if (auto* dsp = dynamic_cast<XKaltorDSPDevice*>(child))
                dsp->XreGenerateAssociatedControlDeviceObject();
    return true;
}
