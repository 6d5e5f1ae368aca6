#include "gui/editor/XEditorObjectCreators.h"
#include "gui/editor/XControlPanelEditor.h"
#include "gui/editor/XPanelEditorVariants.h"
// The list and Lua driver editors.
#include "gui/editor/XLuaDriverEditor.h"
#include "gui/editor/XLuaDriverScriptEditor.h"
#include "gui/editor/XSM3rdPartyControlEditor.h"
#include "gui/editor/XSchedulerEditor.h"
// The document editors: project, DSP schematic and control-logic schematic.
#include "gui/editor/XControlSchematicEditor.h"
#include "gui/editor/XProjectEditor.h"
#include "gui/editor/XSchematicEditor.h"
#include "model/component/XComponent.h"
#include "model/container/XSchematicContainer.h"
#include "object/XKaltorDeviceDefinition.h"

namespace
{
/** Creator of an editor over the document passed as the factory's data (an XBaseObject). */
template <class T>
struct XEditorCreator
{
    static XBaseObject* xconstruct(const void* data)
    {
        auto* document = const_cast<XBaseObject*>(static_cast<const XBaseObject*>(data));
        return new T(dynamic_cast<XBaseContainer*>(document));
    }
    static constexpr XObjectCreator C_creator = { &xconstruct, nullptr };
};

// ---- The document editors: project, DSP schematic and control-logic schematic.

/** The schematic editor, given the device model's definition name and its processor's name from
    the schematic's device (the schematic's own processor name when the device gives none). */
struct XSchematicEditorCreator
{
    static XBaseObject* xconstruct(const void* data)
    {
        auto* document = const_cast<XBaseObject*>(static_cast<const XBaseObject*>(data));
        auto* editor = new XSchematicEditor(dynamic_cast<XBaseContainer*>(document));
        if (auto* schematic = dynamic_cast<XSchematicContainer*>(document))
        {
            juce::String model, processor = schematic->processorName;
            if (auto* device = dynamic_cast<XComponent*>(schematic->parent); device != nullptr && device->definition != nullptr)
            {
                model = device->definition->name;
                if (auto* kaltor = dynamic_cast<XKaltorDeviceDefinition*>(device->definition))
                    processor = kaltor->processorName;
                else if (auto* brivanta = dynamic_cast<XBrivantaDeviceDefinition*>(device->definition))
                    processor = brivanta->processorName;
            }
            editor->XsetDeviceNames(model, processor);
        }
        return editor;
    }
    static constexpr XObjectCreator C_creator = { &xconstruct, nullptr };
};
// ---- end of the document editors.
} // namespace

const XClassCreator XEditorObjectCreators::C_creators[] = {
    { "XControlPanelEditor", &XEditorCreator<XControlPanelEditor>::C_creator },
    { "XMiniControlPanelEditor", &XEditorCreator<XMiniControlPanelEditor>::C_creator },
    { "PlavoControlPanelEditor", &XEditorCreator<PlavoControlPanelEditor>::C_creator },
    { "PokanaLEDPanelEditor", &XEditorCreator<PokanaLEDPanelEditor>::C_creator },
    // The list and Lua driver editors.
    { "XSM3rdPartyControlEditor", &XEditorCreator<XSM3rdPartyControlEditor>::C_creator },
    { "XSchedulerEditor", &XEditorCreator<XSchedulerEditor>::C_creator },
    { "XLuaDriverEditor", &XEditorCreator<XLuaDriverEditor>::C_creator },
    { "XLuaDriverScriptEditor", &XEditorCreator<XLuaDriverScriptEditor>::C_creator },
    // ---- The document editors: project, DSP schematic and control-logic schematic.
    { "XProjectEditor", &XEditorCreator<XProjectEditor>::C_creator },
    { "XSchematicEditor", &XSchematicEditorCreator::C_creator },
    { "XControlSchematicEditor", &XEditorCreator<XControlSchematicEditor>::C_creator },
    // ---- end of the document editors.
};

const int XEditorObjectCreators::C_creatorCount = (int) (sizeof(C_creators) / sizeof(C_creators[0]));

void XEditorObjectCreators::Xregister()
{
    XObjectIDTable::XregisterCreators(C_creators, C_creatorCount);
}
