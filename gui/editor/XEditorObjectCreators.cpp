#include "gui/editor/XEditorObjectCreators.h"
#include "gui/editor/XControlPanelEditor.h"
#include "gui/editor/XPanelEditorVariants.h"
// The list and Lua driver editors.
#include "gui/editor/XLuaDriverEditor.h"
#include "gui/editor/XLuaDriverScriptEditor.h"
#include "gui/editor/XSM3rdPartyControlEditor.h"
#include "gui/editor/XSchedulerEditor.h"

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
};

const int XEditorObjectCreators::C_creatorCount = (int) (sizeof(C_creators) / sizeof(C_creators[0]));

void XEditorObjectCreators::Xregister()
{
    XObjectIDTable::XregisterCreators(C_creators, C_creatorCount);
}
