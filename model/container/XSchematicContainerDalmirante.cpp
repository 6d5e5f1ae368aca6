// The netlist generation of a Dalmirante schematic: the common generation, then where the design
// of its audio-weaver module lies. The parameter list itself is filled by the module parameter
// writes of the common generation.
#include "model/container/XSchematicContainer.h"
#include "core/XSystemSetting.h"
#include "ids/XDSPDormekNetlist.h"
#include "model/component/XCompileFailure.h"
#include "model/dsp/XAWDSPModuleComponent.h"
#include "object/XAWDSPModuleDefinition.h"

namespace
{
} // namespace

bool XDalmiranteSchematicContainer::XgetAWDesignPath(const juce::String& definitionName, juce::String& path)
{
    // The name becomes a file name: one that could leave the store folder names no file.
    if (!XObjectDefinition::XisNameSafeForFileName(definitionName))
        return false;
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    const juce::String folder = XSystemSetting::C_Singleton.applicationFolder + "/"
                                + XAWSuperModuleDefinition::C_schematicBinaryDirectory;
    const juce::String built = folder + "/" + definitionName + ".awb";
    if (!juce::File::isAbsolutePath(built) || juce::File(built).getParentDirectory() != juce::File(folder))
        return false;
    path = built;
    return true;
}

bool XDalmiranteSchematicContainer::xgenerateSchematicNetlist(
    XBaseDevice* device, juce::Array<XDSPCompilableComponent*>& sequence, juce::Array<XDSPCompilableComponent*>& byID,
    XDSPDormekNetlist* netlist, unsigned int coreCount, unsigned short audioMark, unsigned short logicMark,
    unsigned short& interCoreAudioMark, unsigned short& interCoreLogicMark, bool multiCore,
    juce::HashMap<short, short>& audioMap, juce::HashMap<short, short>& logicMap, DormekResultStatus& status,
    juce::String& message)
{
    // A compile that ends here must say why, like every other failed compile.
    auto* dalmirante = dynamic_cast<XDSPDalmiranteNetlist*>(netlist);
    if (dalmirante == nullptr)
        return XfailCompileInternal(status, message,
            "XDalmiranteSchematicContainer::xgenerateSchematicNetlist: No Dalmirante netlist passed in. Abort!",
            "SCH0010");
    if (!XSchematicContainer::xgenerateSchematicNetlist(device, sequence, byID, netlist, coreCount, audioMark, logicMark,
                                                        interCoreAudioMark, interCoreLogicMark, multiCore, audioMap,
                                                        logicMap, status, message))
        return false;
    dalmirante->awFilePath = juce::String();
    for (auto* module : sequence)
    {
        auto* audioWeaver = dynamic_cast<XAWDSPModuleComponent*>(module);
        if (audioWeaver == nullptr)
            continue;
        const juce::String name = audioWeaver->XgetModuleDefinitionName();
        juce::String design;
        if (!XgetAWDesignPath(name, design))
            return XfailCompileInternal(status, message,
                "XDalmiranteSchematicContainer::xgenerateSchematicNetlist: Invalid audio-weaver design name: "
                    + name.quoted(),
                "SCH0011");
        dalmirante->awFilePath = design;
        break;
    }
    return true;
}
