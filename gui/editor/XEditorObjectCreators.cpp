#include "gui/editor/XEditorObjectCreators.h"
#include "gui/editor/XControlPanelEditor.h"
#include "gui/editor/XPanelEditorVariants.h"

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
};

const int XEditorObjectCreators::C_creatorCount = (int) (sizeof(C_creators) / sizeof(C_creators[0]));

void XEditorObjectCreators::Xregister()
{
    XObjectIDTable::XregisterCreators(C_creators, C_creatorCount);
}
